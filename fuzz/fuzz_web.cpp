// SPDX-License-Identifier: GPL-3.0-or-later
// Web pages and percent-encoded text on hostile bytes, decoded as the editor reads a file without a
// byte-order mark. Page to text must end, keep no tag bracket (only entities give brackets) and write no more lines than the page
// had; decoding must end and never grow the text it was given.
#include "document/mtextutf.h"
#include "web/htmltext.h"
#include "web/percent.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = document::decodeUnmarked(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    int last = -1;
    const QString plain = web::htmlToText(text, [&last](int percent) {
        if (percent <= last || percent % 10 != 0)
            std::abort();
        last = percent;
    });
    // A bracket in the text may only come from an entity such as &lt; decoded after the tags went.
    if (!text.contains(u'&') && (plain.contains(u'<') || plain.contains(u'>')))
        std::abort();
    if (plain.count(u"\r\n") > text.count(u'\n') + text.count(u'\r') + 1)
        std::abort();
    const QString decoded = web::percentDecode(text);
    if (decoded.size() > text.size() || (decoded.contains(QChar(0)) && !text.contains(QChar(0))))
        std::abort();
    return 0;
}
