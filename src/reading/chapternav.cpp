// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/chapternav.h"

#include <algorithm>
#include <cstdlib>

namespace reading {

namespace {

// The first heading below line.
QList<ChapterMark>::const_iterator firstAfter(const QList<ChapterMark> &headings, int line)
{
    return std::upper_bound(headings.begin(), headings.end(), line,
                            [](int l, const ChapterMark &h) { return l < h.line; });
}

} // namespace

int chapterAtLine(const QList<ChapterMark> &headings, int line)
{
    return int(firstAfter(headings, line) - headings.begin()) - 1;
}

std::optional<int> nextChapterLine(const QList<ChapterMark> &headings, int line)
{
    const auto it = firstAfter(headings, line);
    if (it == headings.end())
        return std::nullopt;
    return it->line;
}

std::optional<int> previousChapterLine(const QList<ChapterMark> &headings, int line)
{
    auto it = std::lower_bound(headings.begin(), headings.end(), line,
                               [](const ChapterMark &h, int l) { return h.line < l; });
    if (it == headings.begin())
        return std::nullopt;
    return std::prev(it)->line;
}

ChapterPlace chapterPlace(const QList<ChapterMark> &headings, int line)
{
    ChapterPlace p;
    p.line = line;
    p.chapter = chapterAtLine(headings, line);
    if (p.chapter >= 0) {
        p.title = headings[p.chapter].title;
        p.linesIn = line - headings[p.chapter].line;
    }
    return p;
}

int lineOfPlace(const QList<ChapterMark> &headings, const ChapterPlace &place)
{
    if (place.chapter < 0 || place.title.isEmpty())
        return std::max(place.line, 0);
    int best = -1;
    // The strict < keeps the lower index on a tie: kept chapter 3 with the same title at 1 and 5
    // picks 1.
    for (int k = 0; k < headings.size(); ++k) {
        if (headings[k].title == place.title
            && (best < 0 || std::abs(k - place.chapter) < std::abs(best - place.chapter)))
            best = k;
    }
    if (best < 0)
        return std::max(place.line, 0);
    // Clamped to end before the next heading: heading at 40, next at 50, linesIn 30 gives 49
    // rather than 70; the max restores the heading's own line when the next heading shares it.
    int line = headings[best].line + std::max(place.linesIn, 0);
    if (best + 1 < headings.size())
        line = std::min(line, headings[best + 1].line - 1);
    return std::max(line, headings[best].line);
}

QString chapterPlaceSetting(const ChapterPlace &place)
{
    if (place.chapter < 0)
        return QString();
    // The title goes last so its own commas survive the parse below.
    return QStringLiteral("%1,%2,%3").arg(place.chapter).arg(place.linesIn).arg(place.title);
}

std::optional<ChapterPlace> chapterPlaceFromSetting(const QString &value, int line)
{
    ChapterPlace p;
    p.line = line;
    if (value.isEmpty())
        return p;
    // The title may hold commas of its own: only the first two separate.
    const qsizetype first = value.indexOf(u',');
    const qsizetype second = first < 0 ? -1 : value.indexOf(u',', first + 1);
    if (second < 0)
        return std::nullopt;
    bool okChapter = false, okIn = false;
    p.chapter = value.left(first).toInt(&okChapter);
    p.linesIn = value.mid(first + 1, second - first - 1).toInt(&okIn);
    p.title = value.mid(second + 1);
    // Negative numbers and an empty title are refused, as chapterPlaceSetting never writes them.
    if (!okChapter || !okIn || p.chapter < 0 || p.linesIn < 0 || p.title.isEmpty())
        return std::nullopt;
    return p;
}

} // namespace reading
