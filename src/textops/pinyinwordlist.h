// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Turning the installed word lists into the word table the program is compiled with. Kept to Qt Core
// alone: the build's generator compiles this file on its own.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <map>

namespace textops {

// One entry of a Rime dictionary ("银行\tyin hang\t21172").
struct DictionaryLine {
    QString word;
    QStringList syllables;
    double weight = 0; // a count or, with a "%", a share of the word's readings
    bool weighted = false;
};
// The entries after the header's closing "..." line (the whole text when it has no header); comments
// and lines without a reading are skipped.
QList<DictionaryLine> parseRimeDictionary(QStringView text);

// A syllable spelt as the word table keeps it: lower-case ASCII with ü written v (also where the
// lists write "nue" and "lue" for nüe and lüe), and a tone digit 1-5 at its end when the tone is
// known (5 is the neutral tone). Empty when it is not a syllable of that shape.
QString tableSyllable(QStringView syllable);
// "háng" → "hang2", "lǜ" → "lv4"; a syllable without a mark has the neutral tone: "de" → "de5".
QString numberedSyllable(QStringView marked);
// What the Unicode Han database says of how a character is read.
struct UnihanReadings {
    // Every toned reading, without repeats: those counted in a corpus of modern prose (kHanyuPinlu)
    // most frequent first, then the customary one (kMandarin), then the mainland dictionaries'
    // (kXHC1983, kTGHZ2013) and the historical one's (kHanyuPinyin).
    QStringList ordered;
    // The readings of modern standard Mandarin as the mainland dictionaries and the count give them:
    // all of ordered but those only the historical dictionary knows.
    QStringList mainland;
    // How often the corpus read the character in the neutral tone, as a share of all its readings;
    // negative when it has no count.
    double neutralShare = -1;
};
std::map<char32_t, UnihanReadings> unihanReadings(QStringView readings);

struct PinyinWordSources {
    QString words;  // simplified words, toneless pinyin, counts (pinyin_simp.dict.yaml)
    QString toned;  // traditional words with numbered tones (terra_pinyin.dict.yaml)
    QString unihan; // Unihan_Readings.txt
    std::function<QString(const QString &)> toSimplified;
    // The traditional form of a simplified word, character for character; the toned list is
    // written in traditional script.
    std::function<QString(const QString &)> toTraditional;
};
// The C++ source that defines the data declared in textops/pinyinwords.h.
QString pinyinWordsSource(const PinyinWordSources &sources);

} // namespace textops
