// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <span>

// The symbol picker's thirteen sets and the GB2312 area/position codes.
namespace reference {

inline constexpr int kSymbolCells = 60;  // six rows of ten
inline constexpr int kEmoticonSet = 12;  // the one set whose cells hold three characters

// The sets as the list shows them: the name in brackets padded to ten characters, then the symbols.
// Private-use code points of the pinyin and radical sets are kept as they are.
std::span<const QString> symbolSets();

// The caption of cell (0-based) of the set at index: its characters in the entry, empty past the end.
QString symbolCell(int set, int cell);

// The frame's caption: the set's name without its padding, "[数学符号]".
QString symbolSetCaption(int set);

// What a cell puts into the text once: its caption, or two blanks for "空", the width of one
// box-drawing character.
QString symbolPreview(const QString &caption);

// The repeat count as typed: a number, rounded to whole; anything else counts as none.
int symbolRepeatCount(const QString &countText);

// The text a click inserts: the preview repeated count times, nothing for a count of 0 or less.
QString symbolInsertion(const QString &caption, int count);

// Each character followed by its area and position in GB2312 (啊 → 啊1601) and one blank. nullopt
// when a character takes no two bytes in GBK (a letter, a digit, a line break, the euro sign, a
// character outside GBK): then nothing is changed at all.
std::optional<QString> gb2312Codes(const QString &text);

} // namespace reference
