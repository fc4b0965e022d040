// SPDX-License-Identifier: GPL-3.0-or-later
// The text codec on hostile bytes: every decoder must survive anything, text that came out of the
// GB18030 decoder must encode back to text that decodes the same, and a file decoded cleanly must
// read back as the same text once written in its form, as saving and reopening it does.
#include "document/mtextutf.h"
#include "document/textfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qint32 kind = 0;
    const QString detected = document::decodeDetect(bytes, &kind);
    // Unmarked bytes went through decodeUnmarked, and bytes that are no UTF-8 through the GB18030
    // decoder, inside decodeDetect already: each decoder runs once per input.
    const bool unmarkedGb = kind == document::AnsiKind && !document::isValidUtf8(bytes);
    if (kind != document::AnsiKind)
        (void)document::decodeUnmarked(bytes);
    const QString gb = unmarkedGb ? detected : document::decodeGb18030(bytes);
    if (document::decodeGb18030(document::encodeGb18030(gb)) != gb)
        std::abort();
    const QString utf8 = QString::fromUtf8(bytes);
    if (document::decodeGb18030(document::encodeGb18030(utf8)) != utf8 && !utf8.contains(QChar::ReplacementCharacter))
        std::abort();

    const document::DecodedText d = document::decodeText(bytes);
    if (d.clean() && document::decodeTextAs(document::encodeText(d.text, d.form), d.form.encoding).text != d.text)
        std::abort();
    // Reopening in any of the other code pages survives anything, and clean text comes back the same.
    for (int e = int(document::Encoding::Big5); e < document::kEncodingCount; ++e) {
        const document::DecodedText as = document::decodeTextAs(bytes, document::Encoding(e));
        if (as.clean() && document::decodeTextAs(document::encodeText(as.text, as.form), as.form.encoding).text != as.text)
            std::abort();
    }
    return 0;
}
