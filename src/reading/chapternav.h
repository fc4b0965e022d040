// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <optional>

// Finding one's way by chapter in the reader. Lines are paragraphs counted from 0; a novel's
// headings are given by the lines they stand on, in order.
namespace reading {

struct ChapterMark {
    int line = 0;
    QString title;
    friend bool operator==(const ChapterMark &, const ChapterMark &) = default;
};

// The heading whose chapter holds line (its own line included); -1 before the first heading.
int chapterAtLine(const QList<ChapterMark> &headings, int line);
// The first heading below line, and the last one above it: from the middle of a chapter Ctrl+PageUp
// goes back to its start, and from there to the chapter before, as a player's previous-track does.
std::optional<int> nextChapterLine(const QList<ChapterMark> &headings, int line);
std::optional<int> previousChapterLine(const QList<ChapterMark> &headings, int line);

// A place kept by chapter, so that it is found again after lines were added or removed in the
// chapters before it: the chapter's title and number, how far into the chapter, and the line itself
// for a text without headings or where the chapter is gone.
struct ChapterPlace {
    int line = 0;
    int chapter = -1; // index into the headings; -1: before the first heading
    QString title;
    int linesIn = 0;
    friend bool operator==(const ChapterPlace &, const ChapterPlace &) = default;
};
ChapterPlace chapterPlace(const QList<ChapterMark> &headings, int line);
// The line a kept place stands for in the headings as they are now: the heading of the same title
// nearest the one kept (novels repeat 第一章 in each volume), as far into it as before but not past
// its end; failing that the kept line itself.
int lineOfPlace(const QList<ChapterMark> &headings, const ChapterPlace &place);

// The chapter part of a place as one settings value, "chapter,linesIn,title" (empty before the
// first heading), and back with the line kept beside it; nullopt for a value that is not one.
QString chapterPlaceSetting(const ChapterPlace &place);
std::optional<ChapterPlace> chapterPlaceFromSetting(const QString &value, int line);

} // namespace reading
