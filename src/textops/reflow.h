// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Paragraph reflow for Chinese text that arrives broken into short lines. The reflowed forms write
// each paragraph as one line indented by four spaces, with an empty line between paragraphs. Spaces
// that Chinese does not need go; a space before (and, in some variants, after) a Latin letter stays.
namespace textops {

// Joins the lines of each paragraph. A paragraph starts after an empty line, at a line that begins
// with a space or U+3000, and at a line that begins with a digit, a Chinese numeral or 第. Spaces
// stay only where a Latin letter follows them.
QString smartReflow(const QString &text);

// Indents every line by four spaces (the first by eight); empty lines get none, and a line that
// ends in four or more spaces loses four of them.
QString indentParagraphs(const QString &text);

// The default end-of-paragraph marks: full-width exclamation mark, ideographic full stop, question mark.
QString defaultEndMarks();

// Joins all lines and starts a new paragraph after every end mark, or after the closing ” ） or )
// right behind it. marks is the answer as typed: each character is one mark; spaces (and CR, LF)
// only separate marks. A mark typed twice breaks twice where no closing character follows, as each
// typed mark adds its own break there.
QString reflowByEndMarks(const QString &text, const QString &marks);

// Display lines turned into hard lines: each followed by CR LF.
QString joinDisplayLines(const QStringList &lines);

// One paragraph cut into lines of charsPerLine characters (every character counts one), each
// followed by CR LF, leading spaces dropped and four spaces put in front. A count below 1 leaves the
// paragraph as it is.
QString reflowByCount(const QString &paragraph, int charsPerLine);

} // namespace textops
