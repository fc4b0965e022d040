// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pinyin read word by word: a run of Han characters is cut into the words of a word list and every
// character takes the reading of its word, so 银行 reads yin hang and 行走 xing zou. The word list is
// compiled into the program (generated at build time from the installed Rime word lists), so reading
// needs no file and no parsing.

#include "textops/pinyin.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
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
    std::uint16_t listed; // 1: the reading is a dictionary's for the word, 0: put together from its characters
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
// The cost of a word of the user's own that the list lacks.
extern const float kUserWordCost;

} // namespace pinyindata

// The lengths (UTF-16 units) of the words a run of Han characters is cut into: of all the ways to
// cut it into listed words and single characters, the one whose words are together the most probable.
QList<qsizetype> wordLengths(QStringView run);

// "zhong1" → "zhōng", "lv4" → "lǜ", "lve4" → "lüè"; the neutral tone (5) or none gets no mark.
QString toneMarked(QStringView numbered);

// A user's own words and their readings, read on top of the word list. One word a line: its Han
// characters, blanks, then one syllable for each character, apart by blanks, with tone marks or
// tone digits ("银行 yín háng", "头发 tou2 fa5"); a syllable with neither has the neutral tone, and
// the suffix 儿 of 哪儿 is written r. Empty lines and lines starting with "#" are skipped. A word
// listed twice keeps its last reading.
class PinyinWords
{
public:
    struct Problem {
        enum Kind {
            NotChinese,    // the word has characters other than Han characters
            NoReading,     // a word without syllables
            NotPinyin,     // a syllable that is no pinyin
            SyllableCount, // not one syllable for each character
        };
        int line = 0; // counted from 1
        Kind kind = NotChinese;
        QString text; // the word or the syllable at fault
    };
    struct Word {
        QStringList syllables; // "yin2", "fa5", "r5"
        float cost = 0;
    };

    // The words of text (lines end in CR LF, LF or CR); each line that is not a word is a problem,
    // and is left out.
    static PinyinWords parse(QStringView text, QList<Problem> *problems = nullptr);

    bool isEmpty() const { return m_words.isEmpty(); }
    qsizetype size() const { return m_words.size(); }
    const Word *find(QStringView word) const;
    // Calls found(length, word) for every own word that s has at i.
    template<typename Found>
    void wordsAt(QStringView s, qsizetype i, Found found) const
    {
        if (m_words.isEmpty() || !m_firstUnits.contains(s[i].unicode()))
            return;
        for (qsizetype length = 1; length <= m_longest && i + length <= s.size(); ++length) {
            if (const Word *w = find(s.mid(i, length)))
                found(length, w);
        }
    }

private:
    QHash<QString, Word> m_words;
    QSet<char16_t> m_firstUnits;
    qsizetype m_longest = 0;
};

// "第3行：“头发”的拼音须与汉字一一对应", as the editor and quillet-text both show it.
QString describe(const PinyinWords::Problem &problem);

// annotatePinyin with readings by word. A character of a run of Han characters reads as the word
// it falls in; one outside every word as a word on its own, else by the table; any other character
// by the table. The user's own words are words like the list's, preferred to them, and read as the
// user says; the context rules (the particles 的, 了, 着 …, 得 before 走, 还 before 给 …) settle the
// reading of the other characters they name. With tones, syllables carry their tone marks. The
// spacing follows the reading chosen, so columns line up; a reading the table gives brings the
// table's spacing.
QString annotatePinyinByWords(const QString &text, const PinyinTable &table, bool tones, const PinyinWords &own = {});

} // namespace textops
