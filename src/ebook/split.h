// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ebook/chapters.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace ebook {

// One file of a novel split at its headings: "001 第一章 风起.txt" and the lines from its heading
// to the next heading, with the text's own line breaks.
struct ChapterPiece {
    QString fileName;
    QString text;
};

// The pieces of text in order: the text before the first heading (when it holds more than blanks)
// as "000 卷首.txt", then one a heading. A text without headings is one piece.
QList<ChapterPiece> splitAtHeadings(QStringView text, const ChapterRule &rule = ChapterRule());

// A heading as a file name on any system: characters no file name may hold (/ \ : * ? " < > |
// and control characters) become "_", runs of blanks one space, no dots or blanks at either end,
// and at most 60 characters.
QString safeFileName(QStringView title);

} // namespace ebook
