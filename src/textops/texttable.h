// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace textops {

// Columns a text fills in a text table: every non-ASCII character is wide (two columns, as in GBK),
// a surrogate pair one wide character, ASCII one column.
int displayWidth(QStringView text);

// An empty grid of rows × columns cells, each rowHeight lines high and columnWidth wide characters
// across, drawn with box-drawing characters; every line ends in CR LF. Empty when a number is below 1.
QString emptyGrid(int rows, int columns, int rowHeight, int columnWidth);

// The delimiter a user's answer stands for: "T" (capital, exactly) is the Tab, anything else itself.
QString tableDelimiter(const QString &answer);

// Lines of delimited fields as a boxed table. The first line fixes the number of columns; a shorter
// line gets empty cells at its end, a longer one loses its extra fields; a blank last line is left
// out. Cells are right-aligned in columns as wide as their widest cell, rounded up to an even
// number. Every line ends in CR LF. The text comes back unchanged when it has no line or the
// delimiter is empty.
QString textToTable(const QString &text, const QString &delimiter);

} // namespace textops
