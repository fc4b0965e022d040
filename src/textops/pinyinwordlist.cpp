// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/pinyinwordlist.h"

#include "textcore/chars.h"

#include "textops/lines.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <vector>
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

// A reading of a word in the toned list, with its share (100 when it has none) and its place there.
struct Alternative {
    QStringList syllables;
    double weight = 0;
    int order = 0;
};

// Dictionaries give 一 and 不 their own tones in words; the toned list writes the tones they change
// to before another syllable (一个 yi2 ge4, 不要 bu2 yao4), which no dictionary prints.
QString citationTone(char32_t c, const QString &syllable)
{
    if (c == U'一' && (syllable == u"yi2" || syllable == u"yi4"))
        return QStringLiteral("yi1");
    if (c == U'不' && syllable == u"bu2")
        return QStringLiteral("bu4");
    return syllable;
}

bool isNeutral(const QString &syllable)
{
    return syllable.endsWith(u'5');
}

// The toneless reading a word's readings are matched by. The toned list writes the suffix 儿 of
// 哪儿 as r, the word list as er: both are the same character read one way.
QString tonelessKey(const QList<char32_t> &chars, const QStringList &syllables)
{
    QStringList out;
    for (qsizetype i = 0; i < syllables.size(); ++i) {
        QString t = withoutDigit(syllables[i]);
        if (t == u"r" && (chars[i] == U'儿' || chars[i] == U'兒'))
            t = QStringLiteral("er");
        out.append(std::move(t));
    }
    return out.join(u' ');
}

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

std::map<char32_t, UnihanReadings> unihanReadings(QStringView readings)
{
    // The fields in the order their readings are preferred. The last is a historical dictionary:
    // its readings serve a character nothing else reads, but are no evidence of today's usage.
    static const QStringView kFields[] = {u"kHanyuPinlu", u"kMandarin", u"kXHC1983", u"kTGHZ2013", u"kHanyuPinyin"};
    constexpr std::size_t kHistorical = std::size(kFields) - 1;
    struct Counted {
        QString reading;
        double count = -1; // only kHanyuPinlu counts
    };
    std::map<char32_t, std::array<QList<Counted>, std::size(kFields)>> byField;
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
        QList<Counted> &list = byField[char32_t(cp)][field - std::begin(kFields)];
        // "xíng(2943)", "0442.080:háng", "20811.060:háng,xìng": the readings without their places.
        for (QStringView token : fields[2].split(u' ', Qt::SkipEmptyParts)) {
            if (const qsizetype colon = token.indexOf(u':'); colon >= 0)
                token = token.mid(colon + 1);
            double count = -1;
            if (const qsizetype paren = token.indexOf(u'('); paren >= 0) {
                count = token.mid(paren + 1).chopped(token.endsWith(u')') ? 1 : 0).toDouble(&ok);
                if (!ok)
                    count = -1;
                token = token.left(paren);
            }
            for (QStringView r : token.split(u',', Qt::SkipEmptyParts)) {
                const QString n = numberedSyllable(r);
                if (!n.isEmpty())
                    list.append({n, count});
            }
        }
    }
    std::map<char32_t, UnihanReadings> out;
    for (auto &[cp, lists] : byField) {
        UnihanReadings &r = out[cp];
        QList<Counted> &counted = lists[0];
        std::stable_sort(counted.begin(), counted.end(), [](const Counted &a, const Counted &b) { return a.count > b.count; });
        double all = 0, neutral = 0;
        for (const Counted &c : std::as_const(counted)) {
            all += std::max(0.0, c.count);
            if (c.reading.endsWith(u'5'))
                neutral += std::max(0.0, c.count);
        }
        if (all > 0)
            r.neutralShare = neutral / all;
        for (std::size_t f = 0; f < lists.size(); ++f) {
            for (const Counted &c : std::as_const(lists[f])) {
                if (!r.ordered.contains(c.reading))
                    r.ordered.append(c.reading);
                if (f != kHistorical && !r.mainland.contains(c.reading))
                    r.mainland.append(c.reading);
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
        QList<std::pair<QStringList, double>> readings;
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
        w.readings.append({tonelessSyllables(syllables), d.weight});
        if (d.weight > w.best) {
            w.best = d.weight;
            w.syllables = w.readings.back().first;
        }
    }
    double total = 0;
    for (const auto &[text, w] : words)
        total += w.count;

    const std::map<char32_t, UnihanReadings> unihan = unihanReadings(sources.unihan);
    static const UnihanReadings kNoReadings;
    const auto unihanOf = [&unihan](char32_t c) -> const UnihanReadings & {
        const auto it = unihan.find(c);
        return it == unihan.end() ? kNoReadings : it->second;
    };

    // The toned list: every reading of each word under its simplified form and toneless reading,
    // and the readings of each single character listed, most used first.
    std::map<std::pair<QString, QString>, QList<Alternative>> tonedWords;
    std::map<char32_t, QList<Alternative>> tonedChars;          // by the list's own character
    std::map<char32_t, QList<Alternative>> tonedBySimplified;   // by its simplified form
    int order = 0;
    for (const DictionaryLine &d : parseRimeDictionary(sources.toned)) {
        const QString simplified = sources.toSimplified ? sources.toSimplified(d.word) : d.word;
        const QList<char32_t> chars = hanCharacters(d.word);
        const QList<char32_t> simpleChars = hanCharacters(simplified);
        QStringList syllables = tableSyllables(d.syllables);
        if (chars.isEmpty() || syllables.size() != chars.size() || simpleChars.size() != chars.size())
            continue;
        if (std::any_of(syllables.cbegin(), syllables.cend(), [](const QString &s) { return !s.back().isDigit(); }))
            continue;
        for (qsizetype i = 0; i < syllables.size(); ++i)
            syllables[i] = citationTone(simpleChars[i], syllables[i]);
        // A reading without a share is the word's only one.
        const Alternative a{syllables, d.weighted ? d.weight : 100, order++};
        tonedWords[std::make_pair(simplified, tonelessKey(simpleChars, syllables))].append(a);
        if (chars.size() == 1) {
            tonedChars[chars[0]].append(a);
            tonedBySimplified[simpleChars[0]].append(a);
        }
    }
    for (auto *byChar : {&tonedChars, &tonedBySimplified}) {
        for (auto &[cp, list] : *byChar)
            std::stable_sort(list.begin(), list.end(), [](const Alternative &a, const Alternative &b) { return a.weight > b.weight; });
    }
    const auto tonedOf = [](const std::map<char32_t, QList<Alternative>> &byChar, char32_t c) {
        QStringList out;
        if (const auto it = byChar.find(c); it != byChar.end()) {
            for (const Alternative &a : it->second)
                out.append(a.syllables[0]);
        }
        return out;
    };

    // A syllable in tones that mainland dictionaries do not give the character (the toned list
    // follows Taiwan's usage in places: 头发 tou2 fa3) becomes the reading they give it, of the same
    // toneless form; the traditional character's readings first, which tell 发 of 头发 (髮, fà)
    // from 发 of 出发 (發, fā). The neutral tone is a reading of every character in some word.
    struct Mended {
        QString syllable;
        bool changed = false;
    };
    const auto mainlandSyllable = [&unihanOf](char32_t simple, char32_t traditional, const QString &syllable) -> Mended {
        const QStringList &mainland = unihanOf(simple).mainland;
        if (isNeutral(syllable) || mainland.isEmpty() || mainland.contains(syllable))
            return {syllable, false};
        const QString toneless = withoutDigit(syllable);
        for (const QStringList *list : {&unihanOf(traditional).ordered, &unihanOf(simple).ordered}) {
            for (const QString &r : *list) {
                if (withoutDigit(r) == toneless && mainland.contains(r))
                    return {r, true};
            }
        }
        return {syllable, false};
    };
    // The toned reading of one character of the toneless form given, where no reading of its word
    // is listed: the toned list leaves out words that read as their characters do, so the reading
    // of the traditional character it lists first is the one meant; a single character takes its
    // most frequent reading.
    const auto characterSyllable = [&](char32_t simple, char32_t traditional, const QString &toneless, bool alone) {
        QList<const QStringList *> lists;
        const QStringList ownToned = tonedOf(tonedChars, simple);
        const QStringList traditionalToned = tonedOf(tonedChars, traditional);
        const QStringList simplifiedToned = tonedOf(tonedBySimplified, simple);
        if (alone)
            lists.append(&unihanOf(simple).ordered);
        // A simplified character the toned list also has as a character of its own (样, a variant
        // of 橡 there) is read as its traditional form in simplified text.
        lists.append(traditional != simple ? &traditionalToned : &ownToned);
        lists.append(&unihanOf(traditional).ordered);
        lists.append(&unihanOf(simple).ordered);
        lists.append(&simplifiedToned);
        lists.append(&ownToned);
        for (const QStringList *list : std::as_const(lists)) {
            for (const QString &r : *list) {
                if (withoutDigit(r) == toneless)
                    return mainlandSyllable(simple, traditional, citationTone(simple, r)).syllable;
            }
        }
        return toneless;
    };
    // Of a word's toned readings: first the one with more neutral tones where the corpus reads the
    // character in the neutral tone often enough (朋友 peng2 you5 over peng2 you3; not 精神 jing1
    // shen5, 神 being neutral in one reading out of thirty), then the one needing fewer mended
    // syllables, then the one of more frequent readings (不好 bu4 hao3 over bu4 hao4), then the
    // list's own preference.
    constexpr double kNeutralEnough = 0.04;
    const auto bestReading = [&](const QList<char32_t> &chars, const QList<char32_t> &traditional, const QList<Alternative> &alternatives) {
        struct Scored {
            QStringList syllables;
            int neutrals = 0, mended = 0, rarity = 0;
            double weight = 0;
            int order = 0;
        };
        QList<Scored> scored;
        for (const Alternative &a : alternatives) {
            Scored s{{}, 0, 0, 0, a.weight, a.order};
            for (qsizetype i = 0; i < chars.size(); ++i) {
                const UnihanReadings &u = unihanOf(chars[i]);
                const Mended m = mainlandSyllable(chars[i], traditional[i], a.syllables[i]);
                s.syllables.append(m.syllable);
                s.mended += m.changed;
                if (isNeutral(m.syllable) && (u.neutralShare < 0 || u.neutralShare >= kNeutralEnough))
                    ++s.neutrals;
                // A neutral syllable is as common as the character's commonest reading of its form.
                qsizetype at = u.ordered.indexOf(m.syllable);
                if (isNeutral(m.syllable)) {
                    const auto same = std::find_if(u.ordered.cbegin(), u.ordered.cend(),
                                                   [&](const QString &r) { return withoutDigit(r) == withoutDigit(m.syllable); });
                    at = same == u.ordered.cend() ? 0 : same - u.ordered.cbegin();
                }
                s.rarity += at < 0 ? 8 : int(at);
            }
            scored.append(std::move(s));
        }
        const auto best = std::min_element(scored.cbegin(), scored.cend(), [](const Scored &a, const Scored &b) {
            return std::tuple(-a.neutrals, a.mended, a.rarity, -a.weight, a.order)
                   < std::tuple(-b.neutrals, b.mended, b.rarity, -b.weight, b.order);
        });
        return best->syllables;
    };

    ReadingPool pool;
    SyllablePool syllables;
    std::vector<double> wordCosts;
    QString wordSyllables;
    uint wordSyllableCount = 0;
    QString text, rows;
    uint textSize = 0;
    int n = 0;
    // Of two readings counted alike (暖和 nuan he, nuan huo) the one the toned list gives the word.
    for (auto &[word, w] : words) {
        if (w.readings.size() < 2 || tonedWords.count(std::make_pair(word, tonelessKey(hanCharacters(word), w.syllables))))
            continue;
        for (const auto &[syllables, weight] : std::as_const(w.readings)) {
            if (weight == w.best && tonedWords.count(std::make_pair(word, tonelessKey(hanCharacters(word), syllables)))) {
                w.syllables = syllables;
                break;
            }
        }
    }

    // Every word's reading, shorter words first: a longer word the toned list lacks (这个地方, 院子里)
    // reads as the words it is made of (这个 zhe4 ge5, 地方 di4 fang5) where they agree with its
    // toneless reading, rather than character by character.
    struct Reading {
        QStringList syllables;
        bool listed = false;
    };
    QHash<QString, Reading> readings;
    std::vector<const std::pair<const QString, Word> *> byLength;
    for (const auto &entry : words)
        byLength.push_back(&entry);
    std::stable_sort(byLength.begin(), byLength.end(), [](const auto *a, const auto *b) { return a->first.size() < b->first.size(); });
    const auto costOf = [total](const Word &w) { return std::log(total) - std::log(w.count); };
    for (const auto *entry : byLength) {
        const QString &word = entry->first;
        const Word &w = entry->second;
        const QList<char32_t> chars = hanCharacters(word);
        QList<char32_t> traditional = sources.toTraditional ? hanCharacters(sources.toTraditional(word)) : chars;
        if (traditional.size() != chars.size())
            traditional = chars;
        Reading reading;
        const auto toned = tonedWords.find(std::make_pair(word, tonelessKey(chars, w.syllables)));
        if (toned != tonedWords.end()) {
            reading = {bestReading(chars, traditional, toned->second), true};
        } else {
            // The cheapest cut of the word into shorter words of the same toneless reading, a
            // character that is no such word standing alone at a high cost.
            const qsizetype n = chars.size();
            QList<double> cost(n + 1, 0);
            QList<QStringList> best(n + 1);
            for (qsizetype i = n - 1; i >= 0; --i) {
                cost[i] = std::numeric_limits<double>::infinity();
                for (qsizetype length = 1; length < n && i + length <= n; ++length) {
                    QStringList syllables;
                    double c = 0;
                    if (length == 1) {
                        syllables = {characterSyllable(chars[i], traditional[i], w.syllables[i], false)};
                        c = std::log(total) + 1;
                    } else {
                        QString part;
                        for (qsizetype k = i; k < i + length; ++k)
                            textcore::appendCodePoint(part, chars[k]);
                        const auto it = words.find(part);
                        const auto r = readings.constFind(part);
                        if (it == words.end() || r == readings.cend() || tonelessSyllables(r->syllables) != w.syllables.mid(i, length))
                            continue;
                        syllables = r->syllables;
                        c = costOf(it->second);
                    }
                    if (c + cost[i + length] < cost[i]) {
                        cost[i] = c + cost[i + length];
                        best[i] = syllables + best[i + length];
                    }
                }
            }
            // A word of one or two characters is read character by character.
            if (n <= 2) {
                for (qsizetype i = 0; i < n; ++i)
                    reading.syllables.append(characterSyllable(chars[i], traditional[i], w.syllables[i], n == 1));
            } else {
                reading.syllables = best[0];
            }
        }
        readings.insert(word, reading);
    }

    for (const auto &[word, w] : words) {
        const Reading &read = readings[word];
        const QStringList &reading = read.syllables;
        if (word.size() > 1)
            wordCosts.push_back(costOf(w));
        const double cost = std::log(total) - std::log(w.count);
        rows += QStringLiteral("    {%1, %2, %3, %4, %5f},\n")
                    .arg(textSize)
                    .arg(word.size())
                    .arg(read.listed ? 1 : 0)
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

    // Characters the word list lacks: whatever toned readings there are, for a reading found elsewhere,
    // the most frequent first.
    std::set<char32_t> listed;
    for (const auto &[cp, u] : unihan)
        listed.insert(cp);
    for (const auto *byChar : {&tonedChars, &tonedBySimplified}) {
        for (const auto &[cp, list] : *byChar)
            listed.insert(cp);
    }
    QString charRows;
    for (const char32_t cp : listed) {
        QString key;
        textcore::appendCodePoint(key, cp);
        if (words.count(key))
            continue;
        QStringList readings;
        for (const QStringList &list : {unihanOf(cp).ordered, tonedOf(tonedChars, cp), tonedOf(tonedBySimplified, cp)}) {
            for (const QString &r : list) {
                if (!readings.contains(r))
                    readings.append(r);
            }
        }
        if (!readings.isEmpty())
            charRows += QStringLiteral("    {0x%1, %2},\n").arg(uint(cp), 0, 16).arg(pool.offset(readings.join(u' ')));
    }
    // A word of the user's own that the list lacks costs as much as a fairly common word: enough to
    // be cut out wherever it stands, not so little that it splits the words around it.
    std::sort(wordCosts.begin(), wordCosts.end());
    const double userWordCost = wordCosts.empty() ? std::log(total) : wordCosts[wordCosts.size() / 4];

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
    out += QStringLiteral("const float kUserWordCost = %1f;\n\n").arg(userWordCost, 0, 'f', 4);
    out += QStringLiteral("} // namespace textops::pinyindata\n");
    return out;
}

} // namespace textops
