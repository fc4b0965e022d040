// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/texttable.h"

#include "textcore/chars.h"

#include "textops/lines.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace textops {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One border line: its left end, each column's run of fill, the joint between columns, its right end.
QString borderLine(QChar left, QChar fill, QChar joint, QChar right, const QList<int> &runs)
{
    // Each run counts fill characters, not columns: runs {2, 3} with ┏ ━ ┯ ┓ give "┏━━┯━━━┓" and
    // CR LF. The last column takes the right end instead of a joint.
    QString line(left);
    for (qsizetype c = 0; c < runs.size(); ++c) {
        line += QString(runs[c], fill);
        line += c + 1 < runs.size() ? joint : right;
    }
    return line + kCrLf;
}

} // namespace

int displayWidth(QStringView text)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // ASCII counts one column. Any other unit counts two. A high surrogate followed by a low
        // one skips the low one, so "a中" is 3 and an emoji pair is 2, not 4.
        if (c.unicode() < 0x80) {
            width += 1;
            continue;
        }
        width += 2;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return width;
}

QString emptyGrid(int rows, int columns, int rowHeight, int columnWidth)
{
    if (rows < 1 || columns < 1 || rowHeight < 1 || columnWidth < 1)
        return {};
    const QList<int> runs(columns, columnWidth);
    QString content(u'┃');
    for (int c = 0; c < columns; ++c) {
        // Each box-drawing character counts as two columns by displayWidth, so columnWidth fill
        // characters span 2 × columnWidth spaces. For columnWidth 3, the border is "━━━" and the
        // content is six spaces.
        content += QString(2 * columnWidth, u' ');
        content += c + 1 < columns ? u'│' : u'┃';
    }
    content += kCrLf;
    QString grid = borderLine(u'┏', u'━', u'┯', u'┓', runs);
    const QString between = borderLine(u'┠', u'─', u'┼', u'┨', runs);
    for (int r = 0; r < rows; ++r) {
        for (int h = 0; h < rowHeight; ++h)
            grid += content;
        // Separator lines go only between rows; the bottom border closes the last one.
        grid += r + 1 < rows ? between : QString();
    }
    return grid + borderLine(u'┗', u'━', u'┷', u'┛', runs);
}

QString tableDelimiter(const QString &answer)
{
    return answer == u"T" ? QStringLiteral("\t") : answer;
}

QString textToTable(const QString &text, const QString &delimiter)
{
    if (delimiter.isEmpty())
        return text;
    QList<QStringView> lines = linesOf(text);
    // The column count comes from the first line before a blank last line is removed.
    const qsizetype columns = lines.first().split(delimiter).size();
    if (textcore::trimmedBlanks(lines.last()).isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return text;

    QList<QStringList> rows;
    rows.reserve(lines.size());
    QList<int> widths(columns, 0);
    for (QStringView line : std::as_const(lines)) {
        QStringList cells;
        for (QStringView field : textcore::trimmedBlanks(line).split(delimiter))
            cells.append(field.toString());
        // Pads a short row with empty cells or cuts the extra fields, so every row indexes 0 …
        // columns − 1.
        cells.resize(columns);
        for (qsizetype c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], displayWidth(cells[c]));
        rows.append(std::move(cells));
    }
    QList<int> runs;
    for (int &w : widths) {
        // Odd widths round up, since the border can only grow by whole wide characters: a widest
        // cell of 5 becomes 6 and gets a run of 3.
        w += w % 2;
        runs.append(w / 2);
    }

    QString table = borderLine(u'┏', u'━', u'┯', u'┓', runs);
    const QString between = borderLine(u'┠', u'─', u'┼', u'┨', runs);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            table += between;
        table += u'┃';
        for (qsizetype c = 0; c < columns; ++c) {
            // Right-aligns by leading spaces: in a column of width 6, "ab" gets 4 spaces.
            table += QString(widths[c] - displayWidth(rows[r][c]), u' ');
            table += rows[r][c];
            table += c + 1 < columns ? u'│' : u'┃';
        }
        table += kCrLf;
    }
    return table + borderLine(u'┗', u'━', u'┷', u'┛', runs);
}

} // namespace textops
