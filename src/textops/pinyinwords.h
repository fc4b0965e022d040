// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pinyin read word by word: a run of Han characters is cut into the words of a word list and every
// character takes the reading of its word, so 银行 reads yin hang and 行走 xing zou. The word list is
// compiled into the program (generated at build time from the installed Rime word lists), so reading
// needs no file and no parsing.

#include "textops/pinyin.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>

namespace textops {

namespace pinyindata {

// Syllables are spelt as "yin2": lower-case ASCII, ü written v, a tone digit where the tone is known
// (5 for the neutral tone).
//
// A word of the list: its text in kWordText, its reading (one syllable number a character, from
// kWordSyllables[reading] on) and its cost, the negative log of its probability. Sorted by text in
// UTF-16 order.
struct WordRow {
    std::uint32_t text;
    std::uint16_t length; // UTF-16 units
    std::uint32_t reading;
    float cost;
};
// Toned readings of a character the list lacks, best first ("xing2 hang2" in kReadings), sorted by
// character.
struct CharRow {
    char32_t character;
    std::uint32_t readings;
};

extern const char16_t kWordText[];
extern const char kReadings[]; // NUL-terminated readings, one after another
extern const char kSyllables[]; // NUL-terminated syllables; the nth begins at kSyllableAt[n]
extern const std::uint32_t kSyllableAt[];
extern const std::size_t kSyllableCount;
extern const std::uint16_t kWordSyllables[];
extern const WordRow kWords[];
extern const std::size_t kWordCount;
extern const CharRow kCharReadings[];
extern const std::size_t kCharReadingCount;
// The cost of a character that is not in the list.
extern const float kUnknownCost;

} // namespace pinyindata

// The lengths (UTF-16 units) of the words a run of Han characters is cut into: of all the ways to
// cut it into listed words and single characters, the one whose words are together the most probable.
QList<qsizetype> wordLengths(QStringView run);

// "zhong1" → "zhōng", "lv4" → "lǜ", "lve4" → "lüè"; the neutral tone (5) or none gets no mark.
QString toneMarked(QStringView numbered);

// annotatePinyin with readings by word. A character of a run of Han characters reads as the word
// it falls in; one outside every word as a word on its own, else by the table; any other character
// by the table. With tones, syllables carry their tone marks. The spacing follows the reading
// chosen, so columns line up; a reading the table gives brings the table's spacing.
QString annotatePinyinByWords(const QString &text, const PinyinTable &table, bool tones);

} // namespace textops
