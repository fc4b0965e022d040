// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/lrc.h"

#include "textcore/chars.h"

#include <QStringList>

#include <algorithm>

namespace files {

namespace {

} // namespace

QString lrcToText(QStringView fileText)
{
    QStringList entries;
    qsizetype pos = 0;
    const qsizetype n = fileText.size();
    while (pos < n) {
        const auto [end, next] = textcore::lineFrom(fileText, pos);
        const QStringView line = textcore::trimmedBlanks(fileText.sliced(pos, end - pos));
        pos = next;

        // Plain text or a line with one tag is kept whole; its tag, if any, is cut off only when
        // printing.
        if (line.count(u']') < 2) {
            entries.append(line.toString());
            continue;
        }
        const qsizetype lastTag = line.lastIndexOf(u']');
        const QStringView lyric = line.sliced(lastTag + 1);
        qsizetype start = 0;
        for (qsizetype i = 0; i <= lastTag; ++i) {
            if (line[i] == u']') {
                // Each tag of the line gets its own copy of the lyric: [00:10][00:20]la gives
                // [00:10]la and [00:20]la.
                entries.append(line.sliced(start, i - start) + u']' + lyric);
                start = i + 1;
            }
        }
    }
    // The sorted list keeps equal entries in the order they were added.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QString out;
    for (const QString &e : std::as_const(entries)) {
        const qsizetype close = e.indexOf(u']');
        // Everything up to the first ] is dropped; an entry without one is printed whole.
        out += close < 0 ? QStringView(e) : QStringView(e).sliced(close + 1);
        out += u"\r\n";
    }
    // Blank entries sort first and leave empty lines at the top; trimming the whole removes them
    // and the last CR LF.
    return textcore::trimmedBlanks(out).toString();
}

} // namespace files
