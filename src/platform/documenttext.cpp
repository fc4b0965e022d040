// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/documenttext.h"

#include <QTextDocument>

namespace platform {

QString documentText(const QTextDocument &doc)
{
    // toPlainText() would turn no-break spaces into spaces; the raw text keeps every character.
    const QString raw = doc.toRawText();
    QString out;
    out.reserve(raw.size() + raw.size() / 16);
    for (QChar c : raw) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator: out += QLatin1String("\r\n"); break;
        case QChar::LineSeparator: out += u'\v'; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace platform
