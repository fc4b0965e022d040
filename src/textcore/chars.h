// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// Walking UTF-16 text by characters. Every text library and the editing control share these, so a
// surrogate pair is one character everywhere and a lone surrogate is kept as it is rather than lost.
namespace textcore {

// The code point at i and how many units it takes. A lone surrogate stands for itself, so a damaged
// text is still walked unit by unit instead of failing.
inline char32_t codePointAt(QStringView s, qsizetype i, qsizetype *units)
{
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(s[i], s[i + 1]);
    }
    *units = 1;
    return s[i].unicode();
}

// The code point at i, or 0 at and past the end.
inline char32_t codePointAt(QStringView s, qsizetype i)
{
    if (i >= s.size())
        return 0;
    qsizetype units = 0;
    return codePointAt(s, i, &units);
}

// The code point that ends just before i, or 0 at the start.
inline char32_t codePointBefore(QStringView s, qsizetype i)
{
    if (i <= 0)
        return 0;
    const QChar lo = s[i - 1];
    if (lo.isLowSurrogate() && i >= 2 && s[i - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(s[i - 2], lo);
    return lo.unicode();
}

inline void appendCodePoint(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

// The line of s that starts at start: end is where its text stops (its first CR or LF, or the end
// of s), next where the following line starts, after a CR LF, a lone CR or a lone LF.
struct LineBounds {
    qsizetype end;
    qsizetype next;
};

inline LineBounds lineFrom(QStringView s, qsizetype start)
{
    qsizetype end = start;
    while (end < s.size() && s[end] != u'\r' && s[end] != u'\n')
        ++end;
    qsizetype next = end;
    if (next < s.size())
        next += (s[next] == u'\r' && next + 1 < s.size() && s[next + 1] == u'\n') ? 2 : 1;
    return {end, next};
}

// s without the blanks (U+0020 only) at either end.
inline QStringView trimmedBlanks(QStringView s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == u' ')
        ++from;
    while (to > from && s[to - 1] == u' ')
        --to;
    return s.sliced(from, to - from);
}

} // namespace textcore
