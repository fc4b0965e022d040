// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/pinyinwords.h"

#include "textcore/chars.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

namespace textops {

using pinyindata::kWords;
using pinyindata::WordRow;

namespace {

bool isHan(char32_t c)
{
    return !QChar::isSurrogate(c) && QChar::script(c) == QChar::Script_Han;
}

// Where the rows of each first unit begin: those starting with u are [starts[u], starts[u + 1]).
// The widest step of every search, made once.
const std::uint32_t *firstUnitStarts()
{
    static const std::vector<std::uint32_t> starts = [] {
        std::vector<std::uint32_t> s(0x10001);
        std::uint32_t row = 0;
        for (std::uint32_t u = 0; u <= 0xFFFF; ++u) {
            s[u] = row;
            while (row < pinyindata::kWordCount && pinyindata::kWordText[kWords[row].text] == u)
                ++row;
        }
        s[0x10000] = row;
        return s;
    }();
    return starts.data();
}

// Calls found(length, row) for every listed word that s has at i, shortest first. The rows sharing
// the units matched so far form one stretch of the sorted list, and a row that ends there comes
// first in it; each further unit narrows the stretch.
template<typename Found>
void wordsAt(QStringView s, qsizetype i, Found found)
{
    const std::uint32_t *starts = firstUnitStarts();
    const char16_t first = s[i].unicode();
    const WordRow *lo = kWords + starts[first];
    const WordRow *hi = kWords + starts[first + 1];
    if (lo == hi)
        return;
    if (lo->length == 1)
        found(1, lo);
    for (qsizetype d = 1; i + d < s.size(); ++d) {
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

// Syllables in table spelling ("lv4") as they are written, with or without their tone marks. A
// text of any length uses a few hundred of them, so each is spelt once and then shared.
class SyllableWriter
{
public:
    explicit SyllableWriter(bool tones) : m_tones(tones), m_written(pinyindata::kSyllableCount) {}

    ReadCharacter read(qsizetype units, std::uint16_t id)
    {
        Written &w = m_written[id];
        if (w.text.isNull()) {
            const std::string_view syllable(pinyindata::kSyllables + pinyindata::kSyllableAt[id]);
            w.text = spell(syllable);
            w.spacing = pinyinSpacing(qsizetype(syllable.size()) - (!syllable.empty() && syllable.back() >= '0' && syllable.back() <= '9'));
        }
        return {units, w.text, w.spacing};
    }

private:
    QString spell(std::string_view syllable) const
    {
        const QString s = QString::fromLatin1(syllable.data(), qsizetype(syllable.size()));
        if (m_tones)
            return toneMarked(s);
        QString out;
        for (QChar c : s) {
            if (c == u'v')
                out += u'ü';
            else if (!c.isDigit())
                out += c;
        }
        return out;
    }

    struct Written {
        QString text;
        PinyinSpacing spacing;
    };
    bool m_tones;
    std::vector<Written> m_written;
};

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

void readRun(QStringView run, const PinyinTable &table, bool tones, SyllableWriter &writer, LineReading &out)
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
        // One syllable for each character of the word.
        const std::uint16_t *syllable = pinyindata::kWordSyllables + cut.row->reading;
        for (const qsizetype end = i + cut.length; i < end;) {
            qsizetype units = 0;
            textcore::codePointAt(run, i, &units);
            out.append(writer.read(units, *syllable++));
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

namespace {

LineReading readLine(QStringView line, const PinyinTable &table, bool tones, SyllableWriter &writer)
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
            readRun(line.mid(i, end - i), table, tones, writer, out);
            i = end;
            continue;
        }
        const PinyinTable::Entry *e = table.find(c);
        out.append(e ? fromTable(c, units, *e, tones) : ReadCharacter{units, {}, {}});
        i += units;
    }
    return out;
}

} // namespace

QString annotatePinyinByWords(const QString &text, const PinyinTable &table, bool tones)
{
    SyllableWriter writer(tones);
    return annotatePinyin(text, [&](QStringView line) { return readLine(line, table, tones, writer); });
}

} // namespace textops
