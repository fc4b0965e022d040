// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/layout.h"

#include <QList>
#include <QStringView>

namespace textops {

namespace {

constexpr QStringView kCrLf = u"\r\n";
constexpr QChar kColumnGap = u'\u3000';

// Returns one more view than there are CR LFs, each pointing into text, so text must outlive the
// list; "a\r\n" gives "a" and an empty view.
QList<QStringView> splitAtCrLf(QStringView text)
{
    QList<QStringView> lines;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(kCrLf); at >= 0; at = text.indexOf(kCrLf, from)) {
        lines.append(text.mid(from, at - from));
        from = at + 2;
    }
    lines.append(text.mid(from));
    return lines;
}

QStringView withoutLeadingSpaces(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

} // namespace

QString rowsToColumns(const QString &text)
{
    // Searching from index 1 means a CR LF at the very start does not count as a line break here.
    if (text.isEmpty() || text.indexOf(kCrLf, 1) < 0)
        return {};
    const QList<QStringView> lines = splitAtCrLf(text);
    const qsizetype n = lines.size();
    const qsizetype h = n / 2;
    // With an odd count the left column takes the extra line, which then stands alone.
    const qsizetype rightStart = n - h;
    QString out;
    out.reserve(text.size() + 2 * n);
    for (qsizetype i = 0; i < rightStart; ++i) {
        out += lines[i];
        if (rightStart + i < n) {
            out += kColumnGap;
            out += lines[rightStart + i];
        }
        out += kCrLf;
    }
    return out;
}

int columnsToRowsDefaultWidth(const QString &text)
{
    const qsizetype end = text.indexOf(kCrLf);
    return int((end < 0 ? text.size() : end) / 2);
}

QString columnsToRows(const QString &text, int width)
{
    if (text.isEmpty())
        return {};
    const QList<QStringView> lines = splitAtCrLf(text);
    // A width equal to the proposed one is taken as a request for halves.
    const bool halves = width <= 0 || width == columnsToRowsDefaultWidth(text);
    QString out;
    out.reserve(text.size() + 4 * lines.size());
    for (QStringView line : lines) {
        out += line.left(halves ? line.size() / 2 : width);
        out += kCrLf;
    }
    for (QStringView line : lines) {
        if (halves) {
            out += line.right(line.size() / 2);
            out += kCrLf;
        } else if (line.size() >= width) {
            out += withoutLeadingSpaces(line.mid(width));
            out += kCrLf;
        }
    }
    return out;
}

QString shiftRight(const QString &text) { return QStringLiteral("    ") + text; }

QString shiftLeft(const QString &text)
{
    if (text.startsWith(u"    "))
        return text.mid(4);
    if (text.startsWith(u"\u3000\u3000"))
        return text.mid(2);
    return text;
}

QString reverseText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (i > 0 && ((c == u'\n' && text[i - 1] == u'\r') || (c.isLowSurrogate() && text[i - 1].isHighSurrogate()))) {
            out += text[i - 1];
            out += c;
            --i;
        } else {
            out += c;
        }
    }
    return out;
}

QString cloneText(const QString &text, int copies)
{
    // Widening before adding 1 keeps a copies of INT_MAX from overflowing int.
    return copies > 0 ? text.repeated(qsizetype(copies) + 1) : text;
}

} // namespace textops
