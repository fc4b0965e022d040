// SPDX-License-Identifier: GPL-3.0-or-later
// Encrypted files on hostile bytes: the first four bytes are the password, the rest the file. The
// reader must give text or refuse, never crash, and text it gives must encrypt back to a file that
// reads the same.
#include "files/crypt.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    qint32 password = 0;
    std::memcpy(&password, data, 4);
    const QByteArrayView file(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));
    const std::optional<QString> text = files::decryptBytes(file, password);
    if (!text)
        return 0;
    const files::EncryptOutcome again = files::encryptText(*text, password);
    if (again.unsupported.isEmpty() && files::decryptBytes(again.bytes, password) != text)
        std::abort();
    return 0;
}
