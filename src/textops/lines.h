// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringView>

namespace textops {

// The lines of a text split at CR LF, LF or CR: the editor's text has CR LF only, but the same
// functions serve quillet-text on files with any line ends. A text ending in a break has an empty
// last line.
inline QList<QStringView> linesOf(QStringView text)
{
    QList<QStringView> lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append(text.mid(from, i - from));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        from = i + 1;
    }
    lines.append(text.mid(from));
    return lines;
}

} // namespace textops
