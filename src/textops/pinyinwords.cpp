// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/pinyinwords.h"

#include "textcore/chars.h"
#include "textops/lines.h"
#include "textops/pinyinwordlist.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bitset>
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
    const WordRow *row = nullptr;            // null: a character the list lacks, or an own word
    const PinyinWords::Word *own = nullptr;  // the user's own word
};

// The best cut of the run from every position on, computed from its end.
QList<Cut> bestCuts(QStringView run, const PinyinWords &own)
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
        Cut best{units, nullptr, nullptr};
        double bestCost = pinyindata::kUnknownCost + cost[i + units];
        wordsAt(run, i, [&](qsizetype length, const WordRow *row) {
            const double c = row->cost + cost[i + length];
            // The character on its own is a listed word too: it replaces the unknown guess.
            if (length == units || c < bestCost) {
                bestCost = c;
                best = {length, row, nullptr};
            }
        });
        // The user's word wins a tie: it is what the user asked for.
        own.wordsAt(run, i, [&](qsizetype length, const PinyinWords::Word *w) {
            const double c = w->cost + cost[i + length];
            if (c <= bestCost || (length == units && !best.own)) {
                bestCost = c;
                best = {length, nullptr, w};
            }
        });
        cost[i] = bestCost;
        cuts[i] = best;
    }
    return cuts;
}

// What the best cut of the run costs, by the list alone.
double cutCost(QStringView run)
{
    double total = 0;
    const QList<Cut> cuts = bestCuts(run, {});
    for (qsizetype i = 0; i < run.size(); i += cuts[i].length)
        total += cuts[i].row ? double(cuts[i].row->cost) : double(pinyindata::kUnknownCost);
    return total;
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
            w = written(QString::fromLatin1(syllable.data(), qsizetype(syllable.size())));
        }
        return {units, w.text, w.spacing};
    }
    // A syllable in table spelling that the rules or the user's words give.
    ReadCharacter read(qsizetype units, const QString &numbered)
    {
        auto it = m_others.find(numbered);
        if (it == m_others.end())
            it = m_others.insert(numbered, written(numbered));
        return {units, it->text, it->spacing};
    }

private:
    struct Written {
        QString text;
        PinyinSpacing spacing;
    };

    Written written(const QString &numbered) const
    {
        const bool digit = !numbered.isEmpty() && numbered.back().isDigit();
        return {spell(numbered), pinyinSpacing(numbered.size() - digit)};
    }

    QString spell(const QString &s) const
    {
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

    bool m_tones;
    std::vector<Written> m_written;
    QHash<QString, Written> m_others;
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

// Where a character stands in the piece the cut made of its run.
enum Place : unsigned {
    Alone = 1,  // a piece of one character: a one-character word, or no word at all
    First = 2,
    Middle = 4,
    Last = 8,
};

// Context rules: readings a dictionary gives a character in a setting the word list cannot tell
// apart. Each character's rules are tried in order and the first that fits decides; a character
// in a word of the user's own is never changed, nor one in a word whose reading is a dictionary's
// unless the rule says so. A rule fits when the character stands in one of its places and its
// neighbours in the run of Han characters fit:
//   before, after  the character just before (after) it is one of these; "*" any Han character;
//                  "=" in before: the same character as itself;
//                  "^" in before (resp. "$" in after) also lets no character there fit; empty:
//                  anything fits;
//   notBefore      the character before it is none of these;
//   afterWord      the piece before it is a word of two characters or more;
//   listedToo      it also applies inside a word whose reading is a dictionary's;
//   wordChars      its own piece has this many characters (0: any number).
struct ContextRule {
    std::u16string_view characters; // the characters it is about
    unsigned places;
    std::u16string_view before;
    std::u16string_view after;
    const char *reading; // empty: the character's own syllable in the neutral tone
    std::u16string_view notBefore = {};
    bool afterWord = false;
    bool listedToo = false;
    int wordChars = 0;
};

// Single-character verbs and adjectives that the particles 得 and 过 follow.
#define QUILLET_VERBS u"跑说写做长变过吃喝看听唱走来去想干打弄学讲笑哭睡活玩飞考读念教用住坐站买卖穿拿送问找爱见到遇碰当骑尝试梦"
#define QUILLET_ADJECTIVES u"好快慢高低多少早晚累急气忙冷热饿痛疼美难红黑白亮"
// Those who must (我得走) and the adverbs before a "must".
#define QUILLET_MUST_SUBJECTS u"^我你他她它们咱谁就还也都总又可却只才先必真"

const ContextRule kContextRules[] = {
    // 得: "must" before a verb (走, 去, 要 …) when a subject or an adverb stands before it.
    {u"得", Alone | First | Last, QUILLET_MUST_SUBJECTS, u"走去要来想做写说看买吃等找回赶先好", "dei3"},
    // 得 as the structural particle after a verb or adjective (跑得快, 看得见, 好得很); 不得不 keeps dé.
    {u"得", Middle, u"不", u"", "de2", {}, false, true},
    {u"得", Middle, u"", u"", "de5", {}, false, true},
    {u"得", Alone | Last, QUILLET_VERBS QUILLET_ADJECTIVES, u"", "de5"},
    {u"得", Alone, u"*", u"", "de5"},
    // 的 and 地 as structural particles; 地 after a word such as 高兴, 慢慢, not after a measure.
    {u"的", Alone, u"", u"", "de5"},
    {u"地", Alone, u"*", u"*", "de5", u"块片亩", true},
    // Aspect markers after a verb; 着 in 着急 and 睡着 is zháo.
    {u"着", Alone | First, u"", u"急", "zhao2", {}, false, true},
    {u"着", Alone | Last, u"睡", u"", "zhao2", {}, false, true},
    {u"着", Alone | Last, u"*", u"", "zhe5"},
    {u"了", Alone | Last, u"*", u"", "le5"},
    {u"过", Alone | Last, QUILLET_VERBS, u"", "guo5"},
    // The plural suffix and the question and mood particles, in a word of the list too (走吧, 好吗).
    {u"们", Alone | Last, u"", u"", "men5"},
    {u"么", Alone | Last, u"", u"", "me5"},
    {u"吗", Alone | Last, u"", u"", "ma5"},
    {u"呢", Alone | Last, u"*", u"", "ne5"},
    {u"吧", Alone | Last, u"*", u"", "ba5"},
    {u"啊", Alone | Last, u"*", u"", "a5"},
    // The noun suffixes 子 and 头 (里头, 外头) without a tone.
    {u"子", Alone, u"*", u"", "zi5"},
    {u"头", Alone | Last, u"里外上下前后", u"", "tou5"},
    // 不 between a verb and its complement is neutral (受不了, 来不及, 忍不住).
    {u"不", Middle, u"", u"", "bu5", {}, false, true, 3},
    // 还 is "give back" before 给, 钱, 书 and in 归还.
    {u"还", Alone | First, u"", u"给钱书", "huan2", {}, false, true},
    {u"还", Alone | Last, u"归", u"", "huan2", {}, false, true},
    // 儿 after a syllable is the suffix r of 儿化 (小狗儿); in words such as 女儿 it stays ér. The
    // word list writes every word's 儿 as er; after these syllables it is the suffix in any word
    // (花儿, 那会儿, 去哪儿, 猫儿), as the toned list writes it in 开花兒, 一會兒, 哪兒, 藏貓兒.
    {u"儿", Last, u"会哪样地人月猫马花", u"", "r5", {}, false, true},
    {u"儿", Alone, u"*", u"", "r5"},
    // A doubled verb is neutral the second time (想想, 说说).
    {u"看想说试听走问谈聊找学写读尝猜瞧逛歇", Alone | Last, u"=", u"", ""},
};

#undef QUILLET_VERBS
#undef QUILLET_ADJECTIVES
#undef QUILLET_MUST_SUBJECTS

// The characters some rule is about, looked up once for every character of the text.
bool hasRules(char32_t c)
{
    static const std::bitset<0x10000> chars = [] {
        std::bitset<0x10000> b;
        for (const ContextRule &r : kContextRules)
            for (char16_t c : r.characters)
                b.set(c);
        return b;
    }();
    return c < 0x10000 && chars.test(c);
}

bool neighbourFits(std::u16string_view set, char16_t none, char32_t c)
{
    if (set.empty())
        return true;
    if (c == 0)
        return set.find(none) != std::u16string_view::npos;
    if (set == u"*")
        return true;
    return c < 0x10000 && set.find(char16_t(c)) != std::u16string_view::npos;
}

// The rule that decides the character's reading, if any. before and after are the characters next
// to it in its run (0 where the run ends); previousPiece is the number of characters of the piece
// before its own.
const ContextRule *contextRule(char32_t c, Place place, bool listed, qsizetype pieceChars, char32_t before, char32_t after,
                               qsizetype previousPiece)
{
    for (const ContextRule &r : kContextRules) {
        if (c >= 0x10000 || r.characters.find(char16_t(c)) == std::u16string_view::npos || !(r.places & place)
            || (listed && place != Alone && !r.listedToo))
            continue;
        if (r.before == u"=" ? before != c : !neighbourFits(r.before, u'^', before))
            continue;
        if (r.wordChars != 0 && r.wordChars != pieceChars)
            continue;
        if (!neighbourFits(r.after, u'$', after))
            continue;
        if (before != 0 && before < 0x10000 && r.notBefore.find(char16_t(before)) != std::u16string_view::npos)
            continue;
        if (r.afterWord && previousPiece < 2)
            continue;
        return &r;
    }
    return nullptr;
}

void readRun(QStringView run, const PinyinTable &table, const PinyinWords &own, bool tones, SyllableWriter &writer,
             LineReading &out)
{
    const QList<Cut> cuts = bestCuts(run, own);
    char32_t before = 0;
    qsizetype previousPiece = 0;
    for (qsizetype i = 0; i < run.size();) {
        const Cut &cut = cuts[i];
        const qsizetype end = i + cut.length;
        const std::uint16_t *syllable = cut.row ? pinyindata::kWordSyllables + cut.row->reading : nullptr;
        qsizetype pieceChars = cut.length;
        for (qsizetype u = i; u < end; ++u)
            pieceChars -= run[u].isLowSurrogate();
        for (qsizetype k = 0; i < end; ++k) {
            qsizetype units = 0;
            const char32_t c = textcore::codePointAt(run, i, &units);
            if (cut.own) {
                out.append(writer.read(units, cut.own->syllables[k]));
            } else {
                const Place place = cut.length == units ? Alone : k == 0 ? First : i + units == end ? Last : Middle;
                const char32_t after = i + units < run.size() ? textcore::codePointAt(run, i + units) : 0;
                const bool listed = cut.row && cut.row->listed;
                const ContextRule *rule = hasRules(c) ? contextRule(c, place, listed, pieceChars, before, after, previousPiece) : nullptr;
                if (rule && *rule->reading) {
                    out.append(writer.read(units, QString::fromLatin1(rule->reading)));
                } else if (rule && syllable) {
                    // Its own syllable, in the neutral tone.
                    QString neutral = QString::fromLatin1(pinyindata::kSyllables + pinyindata::kSyllableAt[syllable[k]]);
                    if (!neutral.isEmpty() && neutral.back().isDigit())
                        neutral.chop(1);
                    out.append(writer.read(units, neutral + u'5'));
                } else if (syllable) {
                    out.append(writer.read(units, syllable[k]));
                } else {
                    const PinyinTable::Entry *e = table.find(c);
                    out.append(e ? fromTable(c, units, *e, tones) : ReadCharacter{units, {}, {}});
                }
            }
            before = c;
            i += units;
        }
        previousPiece = pieceChars;
    }
}

} // namespace

QList<qsizetype> wordLengths(QStringView run)
{
    const QList<Cut> cuts = bestCuts(run, {});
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

LineReading readLine(QStringView line, const PinyinTable &table, const PinyinWords &own, bool tones, SyllableWriter &writer)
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
            readRun(line.mid(i, end - i), table, own, tones, writer, out);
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

namespace {

// Every toneless syllable the word list reads, which is every syllable of standard Mandarin.
const QSet<QString> &knownSyllables()
{
    static const QSet<QString> known = [] {
        QSet<QString> k{QStringLiteral("r")};
        for (std::size_t id = 0; id < pinyindata::kSyllableCount; ++id) {
            QString s = QString::fromLatin1(pinyindata::kSyllables + pinyindata::kSyllableAt[id]);
            if (!s.isEmpty() && s.back().isDigit())
                s.chop(1);
            k.insert(s);
        }
        return k;
    }();
    return known;
}

// "tóu", "tou2", "fa" (neutral), "lü4", "lv4" in table spelling; empty when it is no syllable.
QString ownSyllable(QStringView written)
{
    const QString s = !written.isEmpty() && written.back().isDigit() ? tableSyllable(written) : numberedSyllable(written);
    if (s.isEmpty() || !s.back().isDigit() || !knownSyllables().contains(s.chopped(1)))
        return {};
    return s;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x3000);
}

QList<QStringView> blankSeparated(QStringView line)
{
    QList<QStringView> out;
    for (qsizetype i = 0; i < line.size();) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const qsizetype from = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > from)
            out.append(line.mid(from, i - from));
    }
    return out;
}

} // namespace

PinyinWords PinyinWords::parse(QStringView text, QList<Problem> *problems)
{
    PinyinWords words;
    const auto problem = [problems](int line, Problem::Kind kind, QStringView what) {
        if (problems)
            problems->append({line, kind, what.toString()});
    };
    const QList<QStringView> lines = linesOf(text);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const int number = int(n + 1);
        const QList<QStringView> fields = blankSeparated(lines[n]);
        if (fields.isEmpty() || fields[0].startsWith(u'#') || (n == 0 && fields[0] == u"\uFEFF"))
            continue;
        QStringView word = fields[0];
        if (n == 0 && word.startsWith(u'\uFEFF'))
            word = word.mid(1);
        qsizetype chars = 0;
        bool han = true;
        for (qsizetype i = 0; i < word.size();) {
            qsizetype units = 0;
            han = isHan(textcore::codePointAt(word, i, &units)) && han;
            i += units;
            ++chars;
        }
        if (!han) {
            problem(number, Problem::NotChinese, word);
            continue;
        }
        if (fields.size() == 1) {
            problem(number, Problem::NoReading, word);
            continue;
        }
        Word w;
        for (qsizetype f = 1; f < fields.size(); ++f) {
            QString s = ownSyllable(fields[f]);
            if (s.isEmpty()) {
                problem(number, Problem::NotPinyin, fields[f]);
                break;
            }
            w.syllables.append(std::move(s));
        }
        if (w.syllables.size() != fields.size() - 1)
            continue;
        if (w.syllables.size() != chars) {
            problem(number, Problem::SyllableCount, word);
            continue;
        }
        // At least as likely as a fairly common word, and more likely than any other cut of its
        // own characters: the user's word is taken wherever its characters are not better cut
        // together with those around them.
        w.cost = float(std::min<double>(pinyindata::kUserWordCost, cutCost(word) - 0.01));
        words.m_words.insert(word.toString(), std::move(w));
        words.m_firstUnits.insert(word[0].unicode());
        words.m_longest = std::max(words.m_longest, word.size());
    }
    return words;
}

const PinyinWords::Word *PinyinWords::find(QStringView word) const
{
    const auto it = m_words.constFind(word.toString());
    return it == m_words.cend() ? nullptr : &*it;
}

QString describe(const PinyinWords::Problem &problem)
{
    using Problem = PinyinWords::Problem;
    switch (problem.kind) {
    case Problem::NotChinese: return QStringLiteral("第%1行：“%2”不是汉字词语").arg(problem.line).arg(problem.text);
    case Problem::NoReading: return QStringLiteral("第%1行：“%2”后面没有拼音").arg(problem.line).arg(problem.text);
    case Problem::NotPinyin: return QStringLiteral("第%1行：“%2”不是拼音音节").arg(problem.line).arg(problem.text);
    case Problem::SyllableCount: return QStringLiteral("第%1行：“%2”的拼音须与汉字一一对应").arg(problem.line).arg(problem.text);
    }
    return {};
}

QString annotatePinyinByWords(const QString &text, const PinyinTable &table, bool tones, const PinyinWords &own)
{
    SyllableWriter writer(tones);
    return annotatePinyin(text, [&](QStringView line) { return readLine(line, table, own, tones, writer); });
}

} // namespace textops
