// SPDX-License-Identifier: GPL-3.0-or-later
// The text codec on hostile bytes: every decoder must survive anything, and text that came out of
// the GB18030 decoder must encode back to text that decodes the same.
#include "document/mtextutf.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qint32 kind = 0;
    (void)document::decodeDetect(bytes, &kind);
    (void)document::decodeUnmarked(bytes);
    const QString gb = document::decodeGb18030(bytes);
    if (document::decodeGb18030(document::encodeGb18030(gb)) != gb)
        std::abort();
    const QString utf8 = QString::fromUtf8(bytes);
    if (document::decodeGb18030(document::encodeGb18030(utf8)) != utf8 && !utf8.contains(QChar::ReplacementCharacter))
        std::abort();
    return 0;
}
