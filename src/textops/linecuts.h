// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Cuts and filters that work line by line. They take the lines as a list: the window passes its
// display lines (so soft wraps become hard breaks), the command-line tool the paragraphs of a text.
// Every line that comes out is followed by CR LF, so a result never ends in a space and the closing
// right-trim of the described commands has nothing to do. Characters are counted as code points: a
// character outside the BMP is one character and is never cut in half.
namespace textops {

// The lines of text between CR LF pairs; a text that ends in CR LF yields a last, empty line.
QStringList splitLines(const QString &text);

// The first character of s, or nullopt when s is empty: only the first character of an answer counts.
std::optional<char32_t> firstCharacter(const QString &s);

// Every line without its first or last count characters; a line no longer than count stays whole.
// nullopt, meaning "leave the document alone", for a negative count.
std::optional<QString> cutLineStarts(const QStringList &lines, int count);
std::optional<QString> cutLineEnds(const QStringList &lines, int count);

// Every line without count characters from column startColumn (1-based). A line too short to hold
// all of them loses everything from that column on; a line no longer than count stays whole. nullopt
// for a column below 1 or a negative count.
std::optional<QString> cutLineMiddles(const QStringList &lines, int startColumn, int count);

enum class CharacterCut {
    KeepFromLast,   // a line with the character keeps the part from its last occurrence on
    KeepBeforeFirst, // a line with the character keeps the part before its first occurrence
    DropLinesWith,
    KeepLinesWith,
};
// Cuts or filters the lines at ch, letter case ignored. Lines without ch are dropped by the two cuts.
QString cutAtCharacter(const QStringList &lines, char32_t ch, CharacterCut cut);

} // namespace textops
