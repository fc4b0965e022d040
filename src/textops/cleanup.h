// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

// Deletions over the whole text or a selection. Lines end in CR LF; a text that ends in CR LF has a
// last, empty line. The line-trimming commands count the ideographic space U+3000 as a space, since
// Chinese text pads and indents with it as often as with ASCII spaces.
namespace textops {

// Removes every character of chars wherever it stands, letter case ignored. Each character counts
// on its own, so the order of chars does not matter; a character outside the BMP is one character.
QString deleteCharacters(const QString &text, const QString &chars);

// Removes every occurrence of what, taken as one string, scanning left to right without overlaps;
// letter case ignored. Full-width and half-width letters stay distinct.
QString deleteString(const QString &text, const QString &what);

// Drops lines that are empty or hold only spaces. Kept lines end in CR LF except the text's own
// last line, so a final CR LF survives while the empty line after it goes.
QString removeBlankLines(const QString &text);
// Whether removeBlankLines drops a line, told from the line's UTF-8 bytes (without its break).
bool isBlankUtf8Line(QByteArrayView line);

// Every line without its leading (trimLineStarts) or trailing (trimLineEnds) spaces, each followed
// by CR LF, the last line too: a text gains a final CR LF each time.
QString trimLineStarts(const QString &text);
QString trimLineEnds(const QString &text);

// Removes the ASCII spaces inside each line but keeps its leading and trailing spaces and every space
// next to a Latin letter, so words of Latin text stay apart while Chinese closes up. Lines of spaces
// only are kept as they are; every line is followed by CR LF, the last too.
QString removeInnerSpaces(const QString &text);

// The text with every CR LF removed; a lone CR or LF stays.
QString removeLineBreaks(const QString &text);

} // namespace textops
