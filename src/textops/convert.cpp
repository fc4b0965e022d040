// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/convert.h"

#include "textcore/chars.h"

#include <QHash>
#include <QLoggingCategory>

#include <opencc.h>

#include <exception>
#include <iterator>
#include <optional>
#include <string>

namespace textops {

namespace {

Q_LOGGING_CATEGORY(lcConvert, "quillet.textops.convert")

// Applies map to every code point; a surrogate pair is one character, a lone surrogate maps to itself.
template<typename Map>
QString mapCodePoints(const QString &text, Map map)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            textcore::appendCodePoint(out, map(QChar::surrogateToUcs4(c, text[i + 1])));
            // Skipping the low half here keeps the loop from visiting it again as a lone
            // surrogate.
            ++i;
        } else if (c.isSurrogate()) {
            out.append(c);
        } else {
            textcore::appendCodePoint(out, map(c.unicode()));
        }
    }
    return out;
}

// QChar's char32_t overloads give the simple one-to-one mapping, which is what keeps a selection's
// length fixed.
char32_t upper(char32_t c) { return QChar::toUpper(c); }
char32_t lower(char32_t c) { return QChar::toLower(c); }

bool separatesWords(char32_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0;
}

constexpr char16_t kHalf[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/.,\\:?!=()_&^%$#@<>[]{}";
constexpr char16_t kFull[] = u"ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ０１２３４５６７８９＋－×÷。，、：？！＝（）＿＆＾％￥＃＠＜＞［］｛｝";
// std::size counts each literal's terminating NUL, so 63 means 62 table characters on each side,
// one UTF-16 unit per character, which lets build index both arrays in step.
static_assert(std::size(kHalf) == 63 && std::size(kFull) == 63, "the width table pairs 62 characters");

// Neither side of the table contains a character of the other side, so one lookup per character
// gives what replacing the 62 pairs one after the other would.
const QHash<char16_t, char16_t> &widthMap(bool toHalf)
{
    // The maps are function-local statics, built once on the first call and shared by every later
    // call.
    static const auto build = [](const char16_t *from, const char16_t *to) {
        QHash<char16_t, char16_t> m;
        for (int i = 0; i < 62; ++i)
            m.insert(from[i], to[i]);
        return m;
    };
    static const QHash<char16_t, char16_t> half = build(kFull, kHalf);
    static const QHash<char16_t, char16_t> full = build(kHalf, kFull);
    return toHalf ? half : full;
}

QString mapWidth(const QString &text, bool toHalf)
{
    const QHash<char16_t, char16_t> &m = widthMap(toHalf);
    // Every UTF-16 unit maps to exactly one unit, so the output is allocated at full length up
    // front and filled by index; a unit missing from the table, a surrogate half included, is
    // copied as it is.
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(m.value(text[i].unicode(), text[i].unicode()));
    return out;
}

} // namespace

QString toUpperCase(const QString &text) { return mapCodePoints(text, upper); }

QString toLowerCase(const QString &text) { return mapCodePoints(text, lower); }

QString toProperCase(const QString &text)
{
    // wordStart is captured by reference and carried from one code point to the next, since
    // mapCodePoints calls the lambda in text order; a lone surrogate bypasses the lambda and so
    // neither starts nor ends a word. Example: "ab\tCD" gives "Ab\tCd".
    bool wordStart = true;
    return mapCodePoints(text, [&wordStart](char32_t c) {
        if (separatesWords(c)) {
            wordStart = true;
            return c;
        }
        const char32_t mapped = wordStart ? QChar::toUpper(c) : QChar::toLower(c);
        wordStart = false;
        return mapped;
    });
}

QString toHalfWidth(const QString &text) { return mapWidth(text, true); }

QString toFullWidth(const QString &text) { return mapWidth(text, false); }

struct ChineseConverter::Engine {
    // Left empty when the configuration fails to load; isValid and convert test this optional,
    // while m_engine itself is always set by the constructor.
    std::optional<opencc::SimpleConverter> converter;
};

ChineseConverter::ChineseConverter(Direction direction) : m_engine(std::make_unique<Engine>())
{
    const char *config = direction == Direction::ToTraditional ? OPENCC_DEFAULT_CONFIG_SIMP_TO_TRAD
                                                               : OPENCC_DEFAULT_CONFIG_TRAD_TO_SIMP;
    try {
        // emplace constructs the converter in place; a throw leaves the optional empty and the
        // object usable in its invalid state.
        m_engine->converter.emplace(config);
    } catch (const std::exception &e) {
        qCWarning(lcConvert) << "cannot load OpenCC configuration" << config << e.what();
    }
}

// Defined here, where Engine is complete, because unique_ptr has to destroy it.
ChineseConverter::~ChineseConverter() = default;

bool ChineseConverter::isValid() const { return m_engine->converter.has_value(); }

QString ChineseConverter::convert(const QString &text) const
{
    if (!isValid())
        return text;
    // OpenCC reads C strings and insists on valid UTF-8: a NUL would end its input early and a lone
    // surrogate cannot be encoded. A U+FEFF that starts a run would be read back as a byte-order
    // mark and lost. All three pass through untouched between runs converted on their own.
    QString out;
    out.reserve(text.size());
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        // Two special characters in a row, or one at the very start or end, leave an empty run
        // that is skipped.
        if (end <= runStart)
            return;
        const QByteArray utf8 = QStringView(text).mid(runStart, end - runStart).toUtf8();
        try {
            const std::string converted = m_engine->converter->Convert(utf8.constData(), size_t(utf8.size()));
            out += QString::fromUtf8(converted.data(), qsizetype(converted.size()));
        } catch (const std::exception &e) {
            qCWarning(lcConvert) << "OpenCC failed on a run of text:" << e.what();
            out += QStringView(text).mid(runStart, end - runStart);
        }
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // A valid pair stays inside the current run; only unpaired halves split it.
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isNull() || c.isSurrogate() || c == QChar::ByteOrderMark) {
            // Example: "a\0b" converts "a", copies the NUL, moves runStart past it and leaves "b"
            // for the final flush.
            flushRun(i);
            out.append(c);
            runStart = i + 1;
        }
    }
    flushRun(n);
    return out;
}

QString toTraditional(const QString &text)
{
    // Constructed once, on first use, and kept for the life of the process; if loading fails then,
    // every later call returns its text unchanged.
    static const ChineseConverter converter(ChineseConverter::Direction::ToTraditional);
    return converter.convert(text);
}

QString toSimplified(const QString &text)
{
    static const ChineseConverter converter(ChineseConverter::Direction::ToSimplified);
    return converter.convert(text);
}

} // namespace textops
