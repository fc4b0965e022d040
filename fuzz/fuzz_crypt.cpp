// SPDX-License-Identifier: GPL-3.0-or-later
// Encrypted files on hostile bytes, in both formats; the first byte picks what is tried.
//  0: the number format. The next four bytes are the password, the rest the file. The reader must
//     give text or refuse, and text it gives must encrypt back to a file that reads the same.
//  1: the sealed format's reader. The next byte is the password's length, then the password (UTF-8)
//     and the file. It must refuse or give bytes; whatever it opens must seal again under the key it
//     gave back and open the same.
//  2: the sealed format against changes. The rest is sealed; two bytes pick a byte of the sealed file
//     and one a bit pattern to flip there, two more where to cut it. The file must open to the bytes,
//     and neither the changed nor the cut file may open at all.
#include "files/crypt.h"
#include "files/sealed.h"

#include <cstdlib>
#include <cstring>

namespace {

// Deriving a key at a file's own cost could take seconds; the parser is what is tried here.
bool cheap(QByteArrayView file)
{
    const std::optional<files::KeyCost> cost = files::sealedKeyCost(file);
    return !cost || (cost->passes <= 2 && cost->memoryKiB <= 64);
}

void numberFormat(QByteArrayView in)
{
    if (in.size() < 4)
        return;
    qint32 password = 0;
    std::memcpy(&password, in.data(), 4);
    const QByteArrayView file = in.sliced(4);
    const std::optional<QString> text = files::decryptBytes(file, password);
    if (!text)
        return;
    const files::EncryptOutcome again = files::encryptText(*text, password);
    if (again.unsupported.isEmpty() && files::decryptBytes(again.bytes, password) != text)
        std::abort();
}

void sealedReader(QByteArrayView in)
{
    if (in.isEmpty())
        return;
    const qsizetype length = std::min<qsizetype>(uchar(in[0]), in.size() - 1);
    const QString password = QString::fromUtf8(in.sliced(1, length));
    const QByteArrayView file = in.sliced(1 + length);
    if (!cheap(file))
        return;
    const std::optional<files::Unsealed> opened = files::unseal(file, password);
    if (!opened)
        return;
    const QByteArray again = files::seal(opened->bytes.view(), opened->key);
    const std::optional<files::Unsealed> reopened = files::unseal(again, password);
    if (!reopened || reopened->bytes.view() != opened->bytes.view())
        std::abort();
}

void sealedChanges(QByteArrayView in)
{
    if (in.size() < 5)
        return;
    const auto *p = reinterpret_cast<const uchar *>(in.data());
    const QByteArrayView plain = in.sliced(5);
    static const std::optional<files::SealKey> key = files::SealKey::derive(u"墨舟", files::kLeastKeyCost);
    const QByteArray file = files::seal(plain, *key);
    const std::optional<files::Unsealed> opened = files::unseal(file, u"墨舟");
    if (!opened || opened->bytes.view() != plain)
        std::abort();
    if (p[2] != 0) {
        QByteArray changed = file;
        const qsizetype at = ((p[0] << 8) | p[1]) % file.size();
        changed[at] = char(changed[at] ^ p[2]);
        if (cheap(changed) && files::unseal(changed, u"墨舟"))
            std::abort();
    }
    const qsizetype cut = ((p[3] << 8) | p[4]) % file.size();
    if (files::unseal(QByteArrayView(file).first(cut), u"墨舟"))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView in(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: numberFormat(in); break;
    case 1: sealedReader(in); break;
    default: sealedChanges(in); break;
    }
    return 0;
}
