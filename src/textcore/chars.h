// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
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

// The lines of s, cut at CR LF, a lone CR or a lone LF, without their line ends. skipEmpty leaves
// out empty lines. Walked unit by unit: a regular expression would find no line end at all in text
// holding a lone surrogate.
inline QStringList splitAtLineEnds(QStringView s, bool skipEmpty = false)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < s.size()) {
        const LineBounds b = lineFrom(s, start);
        if (!skipEmpty || b.end > start)
            lines.append(s.sliced(start, b.end - start).toString());
        start = b.next;
    }
    if (!skipEmpty && (s.isEmpty() || s.back() == u'\r' || s.back() == u'\n'))
        lines.append(QString());
    return lines;
}

// Whether s holds a surrogate without its partner.
inline bool hasLoneSurrogate(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else
            return true;
    }
    return false;
}

// s with each lone surrogate made U+FFFD, for regular expressions to run over: the engine matches
// nothing at all in text that is not valid UTF-16. The copy is as long as s, so every offset found
// in it is the same place in s, whose own text is the one to copy out. s itself when it has none.
inline QString matchableText(const QString &s)
{
    if (!hasLoneSurrogate(s))
        return s;
    QString copy = s;
    QChar *d = copy.data();
    for (qsizetype i = 0; i < copy.size(); ++i) {
        if (!d[i].isSurrogate())
            continue;
        if (d[i].isHighSurrogate() && i + 1 < copy.size() && d[i + 1].isLowSurrogate())
            ++i;
        else
            d[i] = QChar::ReplacementCharacter;
    }
    return copy;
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

// Where a text may be cut between sentences: just after the first sentence end (。！？；… and their
// ASCII forms) at or past from, or -1. No word of a dictionary reaches across one.
inline qsizetype sentenceEndFrom(QStringView s, qsizetype from, qsizetype limit)
{
    for (qsizetype i = from; i < limit; ++i) {
        switch (s[i].unicode()) {
        case u'。': case u'！': case u'？': case u'；': case u'…': case u'!': case u'?': case u';':
            return i + 1;
        default:
            break;
        }
    }
    return -1;
}

} // namespace textcore
