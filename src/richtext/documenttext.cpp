// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/documenttext.h"

#include <QTextDocument>

namespace richtext {

bool isBlockSeparator(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

QString documentText(const QTextDocument &doc)
{
    // toPlainText() would turn no-break spaces into spaces; the raw text keeps every character.
    return modelFromRaw(doc.toRawText());
}

QString modelFromRaw(QStringView raw)
{
    QString out;
    out.reserve(raw.size() + raw.size() / 16 + 16);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (isBlockSeparator(c)) {
            out.append(raw.sliced(runStart, i - runStart));
            out.append(u"\r\n");
            runStart = i + 1;
        } else if (c == QChar::LineSeparator) {
            out.append(raw.sliced(runStart, i - runStart));
            out.append(u'\v');
            runStart = i + 1;
        }
    }
    out.append(raw.sliced(runStart));
    return out;
}

bool readsBackAsIs(QStringView text)
{
    const auto *s = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c > u'\r' && c < u'\u2028')
            continue;
        if (c == u'\r') {
            if (i + 1 >= n || s[i + 1] != u'\n')
                return false;
            ++i;
        } else if (c == u'\n' || c == QChar::LineSeparator || isBlockSeparator(QChar(c))) {
            return false;
        }
    }
    return true;
}

} // namespace richtext
