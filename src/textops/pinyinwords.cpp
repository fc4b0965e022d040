// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/pinyinwords.h"

#include "textcore/chars.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <limits>

namespace textops {

using pinyindata::kWords;
using pinyindata::WordRow;

namespace {

bool isHan(char32_t c)
{
    return !QChar::isSurrogate(c) && QChar::script(c) == QChar::Script_Han;
}

// Calls found(length, row) for every listed word that s has at i, shortest first. The rows sharing
// the units matched so far form one stretch of the sorted list, and a row that ends there comes
// first in it; each further unit narrows the stretch.
template<typename Found>
void wordsAt(QStringView s, qsizetype i, Found found)
{
    const WordRow *lo = kWords;
    const WordRow *hi = kWords + pinyindata::kWordCount;
    for (qsizetype d = 0; i + d < s.size(); ++d) {
        const int unit = s[i + d].unicode();
        const auto unitOf = [d](const WordRow &r) { return r.length > d ? int(pinyindata::kWordText[r.text + d]) : -1; };
        lo = std::lower_bound(lo, hi, unit, [&](const WordRow &r, int u) { return unitOf(r) < u; });
        hi = std::upper_bound(lo, hi, unit, [&](int u, const WordRow &r) { return u < unitOf(r); });
        if (lo == hi)
            return;
        if (lo->length == d + 1)
            found(d + 1, lo);
    }
}

struct Cut {
    qsizetype length = 0;
    const WordRow *row = nullptr; // null: a character the list lacks
};

// The best cut of the run from every position on, computed from its end.
QList<Cut> bestCuts(QStringView run)
{
    const qsizetype n = run.size();
    QList<Cut> cuts(n);
    QVarLengthArray<double, 256> cost(n + 1);
    cost[n] = 0;
    for (qsizetype i = n - 1; i >= 0; --i) {
        if (run[i].isLowSurrogate() && i > 0 && run[i - 1].isHighSurrogate()) {
            cost[i] = std::numeric_limits<double>::infinity();
            continue;
        }
        qsizetype units = 0;
        textcore::codePointAt(run, i, &units);
        Cut best{units, nullptr};
        double bestCost = pinyindata::kUnknownCost + cost[i + units];
        wordsAt(run, i, [&](qsizetype length, const WordRow *row) {
            const double c = row->cost + cost[i + length];
            // The character on its own is a listed word too: it replaces the unknown guess.
            if (length == units || c < bestCost) {
                bestCost = c;
                best = {length, row};
            }
        });
        cost[i] = bestCost;
        cuts[i] = best;
    }
    return cuts;
}

// A syllable in table spelling ("lv4") as it is written, with or without its tone mark.
QString written(QStringView syllable, bool tones)
{
    if (tones)
        return toneMarked(syllable);
    QString out;
    out.reserve(syllable.size());
    for (QChar c : syllable) {
        if (c == u'v')
            out += u'ü';
        else if (!c.isDigit())
            out += c;
    }
    return out;
}

qsizetype letterCount(QStringView syllable)
{
    return !syllable.isEmpty() && syllable.back().isDigit() ? syllable.size() - 1 : syllable.size();
}

ReadCharacter fromSyllable(qsizetype units, QStringView syllable, bool tones)
{
    return {units, written(syllable, tones), pinyinSpacing(letterCount(syllable))};
}

// A reading found in the table, with its tone taken from what the lists know of the character.
ReadCharacter fromTable(char32_t c, qsizetype units, const PinyinTable::Entry &e, bool tones)
{
    ReadCharacter r{units, e.pinyin, {e.spacesBefore, e.spacesAfter}};
    if (!tones)
        return r;
    const auto *end = pinyindata::kCharReadings + pinyindata::kCharReadingCount;
    const auto *row = std::lower_bound(pinyindata::kCharReadings, end, c,
                                       [](const pinyindata::CharRow &row, char32_t v) { return row.character < v; });
    if (row == end || row->character != c)
        return r;
    QString plain = e.pinyin.trimmed().toLower();
    plain.replace(u'ü', u'v');
    const QString readings = QString::fromLatin1(pinyindata::kReadings + row->readings);
    for (QStringView toned : QStringView(readings).split(u' ')) {
        if (toned.chopped(1) == plain) {
            r.pinyin = toneMarked(toned);
            break;
        }
    }
    return r;
}

void readRun(QStringView run, const PinyinTable &table, bool tones, LineReading &out)
{
    const QList<Cut> cuts = bestCuts(run);
    for (qsizetype i = 0; i < run.size();) {
        const Cut &cut = cuts[i];
        if (!cut.row) {
            qsizetype units = 0;
            const char32_t c = textcore::codePointAt(run, i, &units);
            const PinyinTable::Entry *e = table.find(c);
            out.append(e ? fromTable(c, units, *e, tones) : ReadCharacter{units, {}, {}});
            i += units;
            continue;
        }
        const char *reading = pinyindata::kReadings + cut.row->reading;
        const QString syllables = QString::fromLatin1(reading, qsizetype(std::strlen(reading)));
        qsizetype from = 0;
        for (const qsizetype end = i + cut.length; i < end;) {
            qsizetype units = 0;
            textcore::codePointAt(run, i, &units);
            qsizetype to = syllables.indexOf(u' ', from);
            if (to < 0)
                to = syllables.size();
            out.append(fromSyllable(units, QStringView(syllables).mid(from, to - from), tones));
            from = to + 1;
            i += units;
        }
    }
}

} // namespace

QList<qsizetype> wordLengths(QStringView run)
{
    const QList<Cut> cuts = bestCuts(run);
    QList<qsizetype> lengths;
    for (qsizetype i = 0; i < run.size(); i += cuts[i].length)
        lengths.append(cuts[i].length);
    return lengths;
}

QString toneMarked(QStringView numbered)
{
    QString letters;
    int tone = 0;
    for (QChar c : numbered) {
        if (c >= u'1' && c <= u'5')
            tone = c.digitValue();
        else
            letters += c == u'v' ? QChar(u'ü') : c;
    }
    static constexpr char16_t kMarks[] = {0x304, 0x301, 0x30C, 0x300};
    if (tone < 1 || tone > 4)
        return letters;
    // The mark goes on a or e when there is one, on the o of ou, else on the last vowel; a syllable
    // without a vowel (m, n, ng) takes it on its first letter.
    qsizetype at = letters.indexOf(u'a');
    if (at < 0)
        at = letters.indexOf(u'e');
    if (at < 0)
        at = letters.indexOf(QStringLiteral("ou"));
    if (at < 0) {
        for (qsizetype i = letters.size() - 1; i >= 0 && at < 0; --i) {
            if (QStringView(u"iouü").contains(letters[i]))
                at = i;
        }
    }
    if (at < 0)
        at = 0;
    letters.insert(at + 1, QChar(kMarks[tone - 1]));
    return letters.normalized(QString::NormalizationForm_C);
}

LineReading readByWords(QStringView line, const PinyinTable &table, bool tones)
{
    LineReading out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size();) {
        qsizetype units = 0;
        const char32_t c = textcore::codePointAt(line, i, &units);
        if (isHan(c)) {
            qsizetype end = i + units;
            while (end < line.size()) {
                qsizetype u = 0;
                if (!isHan(textcore::codePointAt(line, end, &u)))
                    break;
                end += u;
            }
            readRun(line.mid(i, end - i), table, tones, out);
            i = end;
            continue;
        }
        const PinyinTable::Entry *e = table.find(c);
        out.append(e ? fromTable(c, units, *e, tones) : ReadCharacter{units, {}, {}});
        i += units;
    }
    return out;
}

QString annotatePinyinByWords(const QString &text, const PinyinTable &table, bool tones)
{
    return annotatePinyin(text, [&table, tones](QStringView line) { return readByWords(line, table, tones); });
}

} // namespace textops
