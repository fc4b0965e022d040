// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/pinyinwordlist.h"

#include "textcore/chars.h"

#include "textops/lines.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace textops {

namespace {

int toneOfMark(char16_t c)
{
    switch (c) {
    case 0x304: return 1; // macron
    case 0x301: return 2; // acute
    case 0x30C: return 3; // caron
    case 0x300: return 4; // grave
    default: return 0;
    }
}

// The code points of s, or an empty list when one of them is not a Han character: a word with a
// letter or a symbol in it can never be matched inside a run of Han text.
QList<char32_t> hanCharacters(QStringView s)
{
    QList<char32_t> out;
    for (qsizetype i = 0; i < s.size();) {
        qsizetype units = 0;
        const char32_t c = textcore::codePointAt(s, i, &units);
        if (QChar::isSurrogate(c) || QChar::script(c) != QChar::Script_Han)
            return {};
        out.append(c);
        i += units;
    }
    return out;
}

QString withoutDigit(const QString &syllable)
{
    return !syllable.isEmpty() && syllable.back().isDigit() ? syllable.chopped(1) : syllable;
}

// The syllables in table spelling, or an empty list when one of them is not pinyin.
QStringList tableSyllables(const QStringList &syllables)
{
    QStringList out;
    out.reserve(syllables.size());
    for (const QString &s : syllables) {
        QString t = tableSyllable(s);
        if (t.isEmpty())
            return {};
        out.append(std::move(t));
    }
    return out;
}

QStringList tonelessSyllables(const QStringList &syllables)
{
    QStringList out;
    out.reserve(syllables.size());
    for (const QString &s : syllables)
        out.append(withoutDigit(s));
    return out;
}

// A toned reading found in a list, with what makes it preferable to others of the same toneless form.
struct Candidate {
    QString syllable;
    bool ownCharacter = true; // listed under this very character rather than under its traditional form
    double rank = 0;
};

QString cppString16(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype units = 0;
        const char32_t c = textcore::codePointAt(text, i, &units);
        out += c > 0xFFFF ? QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'))
                          : QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        i += units;
    }
    return out;
}

// Readings stored once each, however many words share them.
class ReadingPool
{
public:
    uint offset(const QString &reading)
    {
        const auto it = m_offsets.constFind(reading);
        if (it != m_offsets.cend())
            return *it;
        const uint at = m_size;
        m_offsets.insert(reading, at);
        m_source += QStringLiteral("    \"%1\\0\"\n").arg(reading);
        m_size += uint(reading.size()) + 1;
        return at;
    }
    const QString &source() const { return m_source; }

private:
    QHash<QString, uint> m_offsets;
    QString m_source;
    uint m_size = 0;
};

// Every syllable once, numbered: a word's reading is a run of numbers, which the program looks its
// spelling up by without hashing text.
class SyllablePool
{
public:
    uint id(const QString &syllable)
    {
        const auto it = m_ids.constFind(syllable);
        if (it != m_ids.cend())
            return *it;
        const uint id = uint(m_ids.size());
        m_ids.insert(syllable, id);
        m_text += QStringLiteral("    \"%1\\0\"\n").arg(syllable);
        m_offsets += QStringLiteral("%1,").arg(m_size);
        if (id % 16 == 15)
            m_offsets += u'\n';
        m_size += uint(syllable.size()) + 1;
        return id;
    }
    const QString &text() const { return m_text; }
    const QString &offsets() const { return m_offsets; }
    qsizetype size() const { return m_ids.size(); }

private:
    QHash<QString, uint> m_ids;
    QString m_text, m_offsets;
    uint m_size = 0;
};

} // namespace

QList<DictionaryLine> parseRimeDictionary(QStringView text)
{
    QList<QStringView> lines = linesOf(text);
    const auto header = std::find_if(lines.cbegin(), lines.cend(), [](QStringView l) { return l.trimmed() == u"..."; });
    if (header != lines.cend())
        lines.erase(lines.cbegin(), header + 1);
    QList<DictionaryLine> out;
    for (QStringView line : std::as_const(lines)) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.size() < 2 || fields[0].isEmpty())
            continue;
        DictionaryLine d;
        d.word = fields[0].toString();
        for (QStringView s : fields[1].split(u' ', Qt::SkipEmptyParts))
            d.syllables.append(s.toString());
        if (d.syllables.isEmpty())
            continue;
        if (fields.size() > 2) {
            QStringView w = fields[2].trimmed();
            if (w.endsWith(u'%'))
                w.chop(1);
            bool ok = false;
            const double weight = w.toDouble(&ok);
            if (ok && weight >= 0) {
                d.weight = weight;
                d.weighted = true;
            }
        }
        out.append(std::move(d));
    }
    return out;
}

QString tableSyllable(QStringView syllable)
{
    QString s = syllable.toString().toLower();
    s.replace(u'ü', u'v');
    s.replace(QStringLiteral("u:"), QStringLiteral("v"));
    QString digit;
    if (!s.isEmpty() && s.back().isDigit()) {
        if (s.back() < u'1' || s.back() > u'5')
            return {};
        digit = s.back();
        s.chop(1);
    }
    if (s.isEmpty() || s.size() > 6)
        return {};
    for (QChar c : std::as_const(s)) {
        if (c < u'a' || c > u'z')
            return {};
    }
    // After n and l, "ue" can only be üe: the lists drop the dots where nothing else could be meant.
    if ((s == u"nue" || s == u"lue"))
        s[1] = u'v';
    return s + digit;
}

QString numberedSyllable(QStringView marked)
{
    const QString decomposed = marked.toString().normalized(QString::NormalizationForm_D);
    QString base;
    int tone = 0;
    for (QChar c : decomposed) {
        if (const int t = toneOfMark(c.unicode()))
            tone = t;
        else
            base += c;
    }
    const QString s = tableSyllable(base.normalized(QString::NormalizationForm_C));
    if (s.isEmpty() || s.back().isDigit())
        return {};
    return s + QString::number(tone ? tone : 5);
}

std::map<char32_t, QStringList> tonedReadingsFromUnihan(QStringView readings)
{
    // The fields in the order their readings are preferred: the customary reading first, then those
    // counted in a corpus, then the dictionaries'.
    static const QStringView kFields[] = {u"kMandarin", u"kHanyuPinlu", u"kXHC1983", u"kTGHZ2013", u"kHanyuPinyin"};
    std::map<char32_t, std::array<QStringList, std::size(kFields)>> byField;
    for (QStringView line : linesOf(readings)) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.size() < 3 || !fields[0].startsWith(u"U+"))
            continue;
        const auto field = std::find(std::begin(kFields), std::end(kFields), fields[1]);
        if (field == std::end(kFields))
            continue;
        bool ok = false;
        const uint cp = fields[0].mid(2).toUInt(&ok, 16);
        if (!ok || cp < 0x2E80 || cp > 0x10FFFF || QChar::isSurrogate(cp))
            continue;
        QStringList &list = byField[char32_t(cp)][field - std::begin(kFields)];
        // "xíng(2943)", "0442.080:háng", "20811.060:háng,xìng": the readings without their places.
        for (QStringView token : fields[2].split(u' ', Qt::SkipEmptyParts)) {
            if (const qsizetype colon = token.indexOf(u':'); colon >= 0)
                token = token.mid(colon + 1);
            if (const qsizetype paren = token.indexOf(u'('); paren >= 0)
                token = token.left(paren);
            for (QStringView r : token.split(u',', Qt::SkipEmptyParts)) {
                const QString n = numberedSyllable(r);
                if (!n.isEmpty())
                    list.append(n);
            }
        }
    }
    std::map<char32_t, QStringList> out;
    for (const auto &[cp, lists] : byField) {
        QStringList &all = out[cp];
        for (const QStringList &l : lists) {
            for (const QString &r : l) {
                if (!all.contains(r))
                    all.append(r);
            }
        }
    }
    return out;
}

QString pinyinWordsSource(const PinyinWordSources &sources)
{
    // Each word with its most frequent reading; its count sums all its readings.
    struct Word {
        QStringList syllables;
        double best = -1;
        double count = 1; // one more than the list says, so that a word listed with 0 is still possible
    };
    // In the order of UTF-16 units, the order the program searches in: QString's own order puts
    // surrogates after U+E000…U+FFFF, which would hide compatibility ideographs from the search.
    struct UnitOrder {
        bool operator()(const QString &a, const QString &b) const
        {
            return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
        }
    };
    std::map<QString, Word, UnitOrder> words;
    for (const DictionaryLine &d : parseRimeDictionary(sources.words)) {
        const QList<char32_t> chars = hanCharacters(d.word);
        const QStringList syllables = tableSyllables(d.syllables);
        if (chars.isEmpty() || syllables.size() != chars.size())
            continue;
        Word &w = words[d.word];
        w.count += d.weight;
        if (d.weight > w.best) {
            w.best = d.weight;
            w.syllables = tonelessSyllables(syllables);
        }
    }
    double total = 0;
    for (const auto &[text, w] : words)
        total += w.count;

    // Toned readings, by simplified word and toneless reading, and by character.
    std::map<std::pair<QString, QString>, std::pair<QStringList, double>> tonedWords;
    std::map<char32_t, QList<Candidate>> byCharacter;
    for (const DictionaryLine &d : parseRimeDictionary(sources.toned)) {
        const QString simplified = sources.toSimplified ? sources.toSimplified(d.word) : d.word;
        const QList<char32_t> chars = hanCharacters(d.word);
        const QList<char32_t> simpleChars = hanCharacters(simplified);
        const QStringList syllables = tableSyllables(d.syllables);
        if (chars.isEmpty() || syllables.size() != chars.size() || simpleChars.size() != chars.size())
            continue;
        // A reading without a share is the word's only one.
        const double rank = d.weighted ? d.weight : 100;
        const auto key = std::make_pair(simplified, tonelessSyllables(syllables).join(u' '));
        const auto it = tonedWords.find(key);
        if (it == tonedWords.end() || it->second.second < rank)
            tonedWords[key] = {syllables, rank};
        if (chars.size() == 1 && syllables[0].back().isDigit()) {
            byCharacter[chars[0]].append({syllables[0], true, rank});
            if (simpleChars[0] != chars[0])
                byCharacter[simpleChars[0]].append({syllables[0], false, rank});
        }
    }
    for (auto &[cp, list] : byCharacter) {
        std::stable_sort(list.begin(), list.end(), [](const Candidate &a, const Candidate &b) {
            return a.ownCharacter != b.ownCharacter ? a.ownCharacter : a.rank > b.rank;
        });
    }
    // Unihan's readings come after the word list's, which knows how often each is used.
    for (const auto &[cp, list] : tonedReadingsFromUnihan(sources.unihan)) {
        for (const QString &r : list)
            byCharacter[cp].append({r, true, -1});
    }
    const auto tonedSyllable = [&byCharacter](char32_t c, const QString &toneless) {
        const auto it = byCharacter.find(c);
        if (it != byCharacter.end()) {
            for (const Candidate &cand : it->second) {
                if (withoutDigit(cand.syllable) == toneless)
                    return cand.syllable;
            }
        }
        return toneless;
    };

    ReadingPool pool;
    SyllablePool syllables;
    QString wordSyllables;
    uint wordSyllableCount = 0;
    QString text, rows;
    uint textSize = 0;
    int n = 0;
    for (const auto &[word, w] : words) {
        QStringList reading;
        const auto toned = tonedWords.find(std::make_pair(word, w.syllables.join(u' ')));
        if (toned != tonedWords.end()) {
            reading = toned->second.first;
        } else {
            const QList<char32_t> chars = hanCharacters(word);
            for (qsizetype i = 0; i < chars.size(); ++i)
                reading.append(tonedSyllable(chars[i], w.syllables[i]));
        }
        const double cost = std::log(total) - std::log(w.count);
        rows += QStringLiteral("    {%1, %2, %3, %4f},\n")
                    .arg(textSize)
                    .arg(word.size())
                    .arg(wordSyllableCount)
                    .arg(cost, 0, 'f', 4);
        for (const QString &syllable : std::as_const(reading))
            wordSyllables += QStringLiteral("%1,").arg(syllables.id(syllable));
        wordSyllables += u'\n';
        wordSyllableCount += uint(reading.size());
        text += cppString16(word);
        textSize += uint(word.size());
        if (++n % 16 == 0)
            text += QStringLiteral("\"\n    u\"");
    }

    // Characters the word list lacks: whatever toned readings there are, for a reading found elsewhere.
    QString charRows;
    for (const auto &[cp, list] : byCharacter) {
        QString key;
        textcore::appendCodePoint(key, cp);
        if (words.count(key))
            continue;
        QStringList readings;
        for (const Candidate &c : list) {
            if (!readings.contains(c.syllable))
                readings.append(c.syllable);
        }
        charRows += QStringLiteral("    {0x%1, %2},\n").arg(uint(cp), 0, 16).arg(pool.offset(readings.join(u' ')));
    }

    QString out;
    out += QStringLiteral("// Generated at build time from the installed word lists; edits are lost at the next build.\n"
                          "#include \"textops/pinyinwords.h\"\n\n"
                          "#include <iterator>\n\n"
                          "namespace textops::pinyindata {\n\n");
    out += QStringLiteral("const char16_t kWordText[] =\n    u\"") + text + QStringLiteral("\";\n\n");
    out += QStringLiteral("const char kReadings[] =\n") + pool.source() + QStringLiteral("    \"\";\n\n");
    out += QStringLiteral("const char kSyllables[] =\n") + syllables.text() + QStringLiteral("    \"\";\n");
    out += QStringLiteral("const std::uint32_t kSyllableAt[] = {\n") + syllables.offsets() + QStringLiteral("};\n");
    out += QStringLiteral("const std::size_t kSyllableCount = %1;\n\n").arg(syllables.size());
    out += QStringLiteral("const std::uint16_t kWordSyllables[] = {\n") + wordSyllables + QStringLiteral("};\n\n");
    out += QStringLiteral("const WordRow kWords[] = {\n") + rows + QStringLiteral("};\n");
    out += QStringLiteral("const std::size_t kWordCount = std::size(kWords);\n\n");
    out += QStringLiteral("const CharRow kCharReadings[] = {\n") + charRows + QStringLiteral("    {0, 0}};\n");
    out += QStringLiteral("const std::size_t kCharReadingCount = std::size(kCharReadings) - 1;\n\n");
    out += QStringLiteral("const float kUnknownCost = %1f;\n\n").arg(std::log(total) + 1, 0, 'f', 4);
    out += QStringLiteral("} // namespace textops::pinyindata\n");
    return out;
}

} // namespace textops
