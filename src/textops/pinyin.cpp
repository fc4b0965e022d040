// SPDX-License-Identifier: GPL-3.0-or-later
// Kept to Qt Core alone: the build's table generator compiles this file on its own.
#include "textops/pinyin.h"

#include "textcore/chars.h"

#include "textops/lines.h"

#include <QList>

#include <algorithm>

#include <map>

namespace textops {

namespace {

QString rightTrimmedSpaces(QString s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == u' ')
        --e;
    s.truncate(e);
    return s;
}

bool isToneMark(char32_t c)
{
    // Grave, acute, macron and caron; the diaeresis of ü is a letter, not a tone.
    return c == 0x300 || c == 0x301 || c == 0x304 || c == 0x30C;
}

} // namespace

PinyinTable PinyinTable::parse(QStringView text)
{
    PinyinTable table;
    for (QStringView raw : linesOf(text)) {
        const QStringView line = textcore::trimmedBlanks(raw);
        if (line.isEmpty())
            continue;
        qsizetype units = 0;
        const char32_t ucs4 = textcore::codePointAt(line, 0, &units);
        const QStringView pinyin = line.mid(units);
        const PinyinSpacing sp = pinyinSpacing(textcore::trimmedBlanks(pinyin).size());
        auto it = table.m_entries.find(QChar::toCaseFolded(ucs4));
        if (it == table.m_entries.end())
            it = table.m_entries.insert(QChar::toCaseFolded(ucs4), Entry{pinyin.toString(), 0, 0});
        it->spacesBefore += sp.before;
        it->spacesAfter += sp.after;
    }
    return table;
}

const PinyinTable::Entry *PinyinTable::find(char32_t ucs4) const
{
    const auto it = m_entries.constFind(QChar::toCaseFolded(ucs4));
    return it == m_entries.cend() ? nullptr : &*it;
}

PinyinSpacing pinyinSpacing(qsizetype length)
{
    // A syllable and its space take length + 1 columns, the character two; the padding makes up
    // the difference, leaning to the right.
    static constexpr PinyinSpacing kByLength[] = {{0, 0}, {0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 3}, {3, 3}};
    return length >= 1 && length <= 7 ? kByLength[length] : PinyinSpacing{};
}

LineReading readByTable(QStringView line, const PinyinTable &table)
{
    LineReading reading;
    reading.reserve(line.size());
    for (qsizetype i = 0; i < line.size();) {
        ReadCharacter c;
        if (const PinyinTable::Entry *e = table.find(textcore::codePointAt(line, i, &c.units))) {
            c.pinyin = e->pinyin;
            c.spacing = {e->spacesBefore, e->spacesAfter};
        }
        i += c.units;
        reading.append(std::move(c));
    }
    return reading;
}

QString pinyinLine(QStringView line, const LineReading &reading)
{
    QString out;
    out.reserve(line.size() * 4);
    qsizetype i = 0;
    for (const ReadCharacter &c : reading) {
        if (c.pinyin.isEmpty()) {
            out += line.mid(i, c.units);
        } else {
            out += c.pinyin;
            out += u' ';
        }
        i += c.units;
    }
    return out;
}

QString pinyinLine(QStringView line, const PinyinTable &table)
{
    return pinyinLine(line, readByTable(line, table));
}

QString spacedLine(QStringView line, const LineReading &reading)
{
    QString out;
    out.reserve(line.size() * 4);
    qsizetype i = 0;
    for (const ReadCharacter &c : reading) {
        // Padding grows the string in place: a string of spaces for each character would cost an
        // allocation per character of a long selection.
        if (!c.pinyin.isEmpty() && c.spacing.before > 0)
            out.resize(out.size() + c.spacing.before, u' ');
        out += line.mid(i, c.units);
        if (!c.pinyin.isEmpty() && c.spacing.after > 0)
            out.resize(out.size() + c.spacing.after, u' ');
        i += c.units;
    }
    return out;
}

QString spacedLine(QStringView line, const PinyinTable &table)
{
    return spacedLine(line, readByTable(line, table));
}

qsizetype pinyinPieceEnd(QStringView line, qsizetype from)
{
    const qsizetype n = line.size();
    if (n - from <= kPinyinPieceChars)
        return n;
    const qsizetype limit = std::min(n, from + 8 * kPinyinPieceChars);
    if (const qsizetype end = textcore::sentenceEndFrom(line, from + kPinyinPieceChars, limit); end >= 0)
        return end;
    // Text that long without a sentence end is no prose: any character boundary will do.
    return limit < n && line[limit].isLowSurrogate() ? limit + 1 : limit;
}

QString annotatePinyin(const QString &text, const LineReader &read)
{
    // A long line is read a piece at a time: a reading holds a string per character, many times the
    // memory of the line itself, and no word or context rule reaches past the end of a sentence.
    const auto byPieces = [&read](QStringView line, auto each) {
        for (qsizetype from = 0; from < line.size();) {
            const qsizetype to = pinyinPieceEnd(line, from);
            const QStringView piece = line.sliced(from, to - from);
            each(piece, read(piece));
            from = to;
        }
    };
    if (!text.contains(u'\r') && !text.contains(u'\n')) {
        QString out = text;
        byPieces(text, [&out](QStringView piece, const LineReading &reading) { out += pinyinLine(piece, reading); });
        return out;
    }

    QList<QStringView> lines = linesOf(text);
    const bool endsWithBreak = lines.last().isEmpty();
    if (endsWithBreak)
        lines.removeLast();
    QStringList out;
    bool afterPair = false;
    for (QStringView line : std::as_const(lines)) {
        if (textcore::trimmedBlanks(line).isEmpty()) {
            out.append(QString());
            afterPair = false;
            continue;
        }
        // An empty line between pairs keeps each pinyin line visibly bound to the line under it.
        if (afterPair)
            out.append(QString());
        QString pinyin, spaced;
        byPieces(line, [&](QStringView piece, const LineReading &reading) {
            pinyin += pinyinLine(piece, reading);
            spaced += spacedLine(piece, reading);
        });
        out.append(rightTrimmedSpaces(std::move(pinyin)));
        out.append(rightTrimmedSpaces(std::move(spaced)));
        afterPair = true;
    }
    QString result = out.join(QStringLiteral("\r\n"));
    if (endsWithBreak)
        result += QStringLiteral("\r\n");
    return result;
}

QString annotatePinyin(const QString &text, const PinyinTable &table)
{
    return annotatePinyin(text, [&table](QStringView line) { return readByTable(line, table); });
}

QString withoutToneMarks(QStringView syllable)
{
    const QString decomposed = syllable.toString().normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (!isToneMark(c.unicode()))
            kept += c;
    }
    return kept.normalized(QString::NormalizationForm_C);
}

QString pinyinTableFromUnihan(QStringView readings)
{
    std::map<char32_t, QString> byCodePoint;
    for (QStringView line : linesOf(readings)) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.size() < 3 || fields[1] != u"kMandarin" || !fields[0].startsWith(u"U+"))
            continue;
        bool ok = false;
        const uint cp = fields[0].mid(2).toUInt(&ok, 16);
        // Only ideographs (from the CJK radicals on) make entries: a letter or a control character
        // as the key would turn the table's lines into something else.
        if (!ok || cp < 0x2E80 || cp > 0x10FFFF || QChar::isSurrogate(cp))
            continue;
        // The first of several readings is the customary one.
        const QStringView first = fields[2].trimmed().split(u' ', Qt::SkipEmptyParts).value(0);
        const QString pinyin = withoutToneMarks(first);
        if (!pinyin.isEmpty())
            byCodePoint.emplace(char32_t(cp), pinyin);
    }
    QString table;
    table.reserve(qsizetype(byCodePoint.size()) * 10);
    for (const auto &[cp, pinyin] : byCodePoint) {
        const char32_t ch[] = {cp};
        table += QString::fromUcs4(ch, 1);
        table += pinyin;
        table += QStringLiteral("\r\n");
    }
    return table;
}

} // namespace textops
