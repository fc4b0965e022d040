// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/cleanup.h"

#include "textcore/chars.h"

#include <QSet>
#include <QStringView>

#include <vector>

namespace textops {

namespace {

const QStringView kCrLf = u"\r\n";

bool isTrimSpace(QChar c)
{
    return c == u' ' || c == u'\u3000';
}

bool isLatinLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char32_t folded(char32_t c)
{
    return QChar::toCaseFolded(c);
}

// Calls f(line, isLast) for each CR LF line of text, in order.
template<typename F>
void forEachLine(QStringView text, F f)
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype brk = text.indexOf(kCrLf, start);
        if (brk < 0) {
            f(text.sliced(start), true);
            return;
        }
        f(text.sliced(start, brk - start), false);
        start = brk + 2;
    }
}

qsizetype leadingSpaces(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && isTrimSpace(line[n]))
        ++n;
    return n;
}

qsizetype trailingSpaces(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && isTrimSpace(line[line.size() - 1 - n]))
        ++n;
    return n;
}

} // namespace

QString deleteCharacters(const QString &text, const QString &chars)
{
    QSet<char32_t> gone;
    for (qsizetype i = 0, units = 0; i < chars.size(); i += units)
        gone.insert(folded(textcore::codePointAt(chars, i, &units)));
    if (gone.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0, units = 0; i < text.size(); i += units) {
        if (!gone.contains(folded(textcore::codePointAt(text, i, &units))))
            out.append(QStringView(text).sliced(i, units));
    }
    return out;
}

QString deleteString(const QString &text, const QString &what)
{
    // Matching runs over folded code points with a failure table, so a needle such as "aab" in
    // "aaab" is found without rescanning and the whole removal stays linear.
    std::vector<char32_t> needle;
    for (qsizetype i = 0, units = 0; i < what.size(); i += units)
        needle.push_back(folded(textcore::codePointAt(what, i, &units)));
    const size_t m = needle.size();
    if (m == 0)
        return text;
    std::vector<size_t> fail(m, 0);
    for (size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && needle[i] != needle[k])
            k = fail[k - 1];
        if (needle[i] == needle[k])
            ++k;
        fail[i] = k;
    }

    // Unit offsets of the last m code points, so a complete match can be cut out of the text.
    std::vector<qsizetype> starts(m);
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0; // text before this offset is in out or was removed
    size_t k = 0;
    size_t index = 0; // code points read so far
    for (qsizetype i = 0, units = 0; i < text.size(); i += units, ++index) {
        const char32_t c = folded(textcore::codePointAt(text, i, &units));
        starts[index % m] = i;
        while (k > 0 && c != needle[k])
            k = fail[k - 1];
        if (c == needle[k])
            ++k;
        if (k == m) {
            const qsizetype from = starts[(index + 1) % m]; // the code point m - 1 before this one
            out.append(QStringView(text).sliced(copied, from - copied));
            copied = i + units;
            k = 0; // matches do not overlap
        }
    }
    out.append(QStringView(text).sliced(copied));
    return out;
}

QString removeBlankLines(const QString &text)
{
    QString out;
    out.reserve(text.size());
    forEachLine(text, [&](QStringView line, bool last) {
        if (leadingSpaces(line) == line.size())
            return;
        out.append(line);
        if (!last)
            out.append(kCrLf);
    });
    return out;
}

bool isBlankUtf8Line(QByteArrayView line)
{
    for (qsizetype i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
        } else if (line.sliced(i).startsWith("\xE3\x80\x80")) { // U+3000
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

QString trimLineStarts(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    forEachLine(text, [&](QStringView line, bool) {
        out.append(line.sliced(leadingSpaces(line)));
        out.append(kCrLf);
    });
    return out;
}

QString trimLineEnds(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    forEachLine(text, [&](QStringView line, bool) {
        out.append(line.chopped(trailingSpaces(line)));
        out.append(kCrLf);
    });
    return out;
}

QString removeInnerSpaces(const QString &text)
{
    // A space is protected when a Latin letter stands right before or after it. Protected spaces are
    // never removed, and at the ends of a line they fall within the leading or trailing run anyway, so
    // the spaces that go are exactly the unprotected ASCII spaces between the first and the last
    // non-space character. Deciding this per space, instead of swapping protected spaces for stand-in
    // characters and back, leaves any "⊕" or "Θ" of the text itself untouched.
    QString out;
    out.reserve(text.size() + 2);
    forEachLine(text, [&](QStringView line, bool) {
        const qsizetype lead = leadingSpaces(line);
        if (lead == line.size()) {
            out.append(line);
            out.append(kCrLf);
            return;
        }
        const qsizetype end = line.size() - trailingSpaces(line);
        out.append(line.first(lead));
        for (qsizetype i = lead; i < end; ++i) {
            const QChar c = line[i];
            // Both neighbours lie inside the line: the first and last characters of the middle part
            // are not spaces.
            if (c == u' ' && !isLatinLetter(line[i - 1]) && !isLatinLetter(line[i + 1]))
                continue;
            out.append(c);
        }
        out.append(line.sliced(end));
        out.append(kCrLf);
    });
    return out;
}

QString removeLineBreaks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype brk; (brk = text.indexOf(kCrLf, start)) >= 0; start = brk + 2)
        out.append(QStringView(text).sliced(start, brk - start));
    out.append(QStringView(text).sliced(start));
    return out;
}

} // namespace textops
