// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace textops {

// A space after every character, then every run of nine spaces cut to four (which gives back a
// four-space indent after a line break), both ends trimmed of spaces and four spaces put in front.
// A CR LF and a surrogate pair each count as one character, so line breaks stay whole.
QString spaceCharacters(const QString &text);

// Fifty copies of the first character of the "lineword" setting ("-" when it is empty) and an LF.
QString separatorLine(const QString &lineword);
// What the separator-type question stores: "-" for an empty answer, the first character of an
// answer longer than two characters, else the answer itself.
QString separatorSetting(const QString &answer);

// Every line with insert put in front of its character at index column (0-based), or appended when
// the line is not that long; each line then ends in CR LF.
QString insertInLines(const QStringList &lines, int column, const QString &insert);

// An empty line before every line that begins with a space, the indent that marks a new paragraph.
QString blankAfterParagraphs(const QString &text);
// Every line followed by an empty line.
QString blankAfterLines(const QStringList &lines);

// "1、" to "count、", or "A、" up to at most "Z、", each followed by an LF; empty for a count of 0 or less.
QString numberedList(int count);
QString letteredList(int count);

enum class MarkPlace { Head, Tail };
// Every line trimmed of spaces at both ends, with mark in front (Head) or behind (Tail) and CR LF
// after it. The mark "0" stands for the line number k: "k、" in front, "……k" behind. The last line
// is left out when it holds nothing but spaces (as the one after a final line break does); a last line
// holding text is marked too, without a break after it, rather than lost.
QString markLines(const QStringList &lines, const QString &mark, MarkPlace place);

// A colour in the platform's RGB number (red in the low byte, blue in the third) as "#RRGGBB".
QString colorToHex(quint32 rgb);

// HTML marks around a selection.
QString fontSizeTag(const QString &text, int size);
QString fontColorTag(const QString &text, const QString &hex);
QString backgroundColorTag(const QString &text, const QString &hex);

} // namespace textops
