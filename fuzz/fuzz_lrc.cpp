// SPDX-License-Identifier: GPL-3.0-or-later
// Lyrics files on hostile bytes, decoded as the editor reads a file without a byte-order mark: the
// conversion must end, and its result holds no more lines than the file had tags and lines together.
#include "document/mtextutf.h"
#include "files/lrc.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = document::decodeUnmarked(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QString lyrics = files::lrcToText(text);
    const qsizetype lines = text.count(u'\n') + text.count(u'\r') + 1;
    if (lyrics.count(u"\r\n") > lines + text.count(u']'))
        std::abort();
    return 0;
}
