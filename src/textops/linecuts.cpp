// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/linecuts.h"

#include "textcore/chars.h"

#include <QStringView>

namespace textops {

namespace {

const QStringView kCrLf = u"\r\n";

qsizetype characterCount(QStringView s)
{
    qsizetype n = 0;
    // Advances by the unit count codePointAt reports, so a surrogate pair counts once.
    for (qsizetype i = 0, units = 0; i < s.size(); i += units, ++n)
        textcore::codePointAt(s, i, &units);
    return n;
}

// The unit offset after the first n characters of s (s.size() when it has fewer).
qsizetype offsetOf(QStringView s, qsizetype n)
{
    // A count of 0 or less gives offset 0.
    qsizetype i = 0;
    for (qsizetype units = 0; n > 0 && i < s.size(); --n, i += units)
        textcore::codePointAt(s, i, &units);
    return i;
}

template<typename Keep>
QString eachLine(const QStringList &lines, Keep keep)
{
    qsizetype size = 0;
    // Each line needs room for its CR LF, the last line included.
    for (const QString &line : lines)
        size += line.size() + 2;
    QString out;
    out.reserve(size);
    for (const QString &line : lines) {
        const QStringView kept = keep(QStringView(line));
        out.append(kept);
        out.append(kCrLf);
    }
    return out;
}

} // namespace

QStringList splitLines(const QString &text)
{
    // split keeps empty parts, so a text ending in CR LF ends with an empty string and an empty
    // text gives one empty line.
    return text.split(QStringLiteral("\r\n"));
}

std::optional<char32_t> firstCharacter(const QString &s)
{
    if (s.isEmpty())
        return std::nullopt;
    qsizetype units = 0;
    return textcore::codePointAt(s, 0, &units);
}

std::optional<QString> cutLineStarts(const QStringList &lines, int count)
{
    if (count < 0)
        return std::nullopt;
    return eachLine(lines, [count](QStringView t) {
        const qsizetype cut = offsetOf(t, count);
        // A line with count characters or fewer comes back whole rather than empty, since offsetOf
        // then stops at its end.
        return cut == t.size() ? t : t.sliced(cut);
    });
}

std::optional<QString> cutLineEnds(const QStringList &lines, int count)
{
    if (count < 0)
        return std::nullopt;
    return eachLine(lines, [count](QStringView t) {
        const qsizetype len = characterCount(t);
        // Example: "abcde" with count 2 keeps the first 5 - 2 = 3 characters, "abc"; a line of
        // count characters or fewer stays whole.
        return count >= len ? t : t.first(offsetOf(t, len - count));
    });
}

std::optional<QString> cutLineMiddles(const QStringList &lines, int startColumn, int count)
{
    if (startColumn < 1 || count < 0)
        return std::nullopt;
    // startColumn is 1-based, so before is the number of characters kept in front of the cut.
    const qsizetype before = startColumn - 1;
    QString out;
    for (const QString &line : lines) {
        const QStringView t(line);
        const qsizetype len = characterCount(t);
        if (count >= len) {
            out.append(t);
        } else {
            // A column past the end puts cutFrom at the line's end, so the whole line is kept.
            // Example: "abcdef", startColumn 2, count 3 keeps "a", then the slice after "bcd",
            // giving "aef".
            const qsizetype cutFrom = offsetOf(t, before);
            out.append(t.first(cutFrom));
            // With fewer than count characters after the column, the cut runs to the end of the line.
            if (before + count < len)
                out.append(t.sliced(cutFrom + offsetOf(t.sliced(cutFrom), count)));
        }
        out.append(kCrLf);
    }
    return out;
}

QString cutAtCharacter(const QStringList &lines, char32_t ch, CharacterCut cut)
{
    // Both sides are case-folded one code point at a time, so "A" matches "a"; first and last hold
    // unit offsets of the matching character.
    const char32_t wanted = QChar::toCaseFolded(ch);
    QString out;
    for (const QString &line : lines) {
        const QStringView t(line);
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0, units = 0; i < t.size(); i += units) {
            if (QChar::toCaseFolded(textcore::codePointAt(t, i, &units)) == wanted) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        const bool found = first >= 0;
        switch (cut) {
        case CharacterCut::KeepFromLast:
            // A line without a match is dropped, break and all, since continue skips the CR LF
            // below.
            if (!found)
                continue;
            // From the last match to the end, the match included; KeepBeforeFirst below stops just
            // before the first match.
            out.append(t.sliced(last));
            break;
        case CharacterCut::KeepBeforeFirst:
            if (!found)
                continue;
            out.append(t.first(first));
            break;
        case CharacterCut::DropLinesWith:
            if (found)
                continue;
            out.append(t);
            break;
        case CharacterCut::KeepLinesWith:
            if (!found)
                continue;
            out.append(t);
            break;
        }
        out.append(kCrLf);
    }
    return out;
}

} // namespace textops
