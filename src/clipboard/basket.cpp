// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/basket.h"

#include "clipboard/capture.h"

namespace clipboard {

QString basketInsertion(const QString &selection, const QString &dropped, bool breakAfter, bool gatheringForFiles)
{
    QString out = selection + trimLeadingBlanks(dropped);
    if (breakAfter)
        out += gatheringForFiles ? QStringLiteral("\r\n") : QStringLiteral("\r\n\r\n");
    return out;
}

QString basketClockText(const QTime &time, const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Drop the zone, with the blank or bracket around it; text in quotes stays as written.
    QString kept;
    bool quoted = false;
    for (const QChar c : std::as_const(format)) {
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't')
            kept += c;
    }
    kept = kept.trimmed();
    while (kept.endsWith(u'(') || kept.endsWith(u'[') || kept.endsWith(u' '))
        kept.chop(1);
    kept.remove(QStringLiteral("()"));
    if (!kept.contains(u's'))
        kept = QStringLiteral("HH:mm:ss"); // a format without seconds would not show the clock tick
    return locale.toString(time, kept);
}

} // namespace clipboard
