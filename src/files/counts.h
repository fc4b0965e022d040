// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

// The figures of the file-properties message, counted the way the system code page (GBK) sees a
// text: every character that is not ASCII takes two bytes, everything else one.
namespace files {

struct TextCounts {
    qint64 bytes = 0;          // B: the size in GBK bytes
    qint64 chars = 0;          // C: characters (a surrogate pair is one)
    qint64 doubleBytes = 0;    // D = B − C: Chinese and other full-width characters
    qint64 lineBreakChars = 0; // L: characters in CR LF pairs, two per pair
    qint64 singleBytes = 0;    // A = (B − 2D) − L: half-width characters outside CR LF pairs
    qint64 blanks = 0;         // K: ASCII spaces
    qint64 paragraphs = 0;     // lines that hold something besides blanks
};

TextCounts countText(QStringView text);

// The six lines of figures, each ending in CR LF. The first line shows the number of paragraphs
// (lines with text), which is what its label 段 promises.
QString statisticsText(const TextCounts &c);
// The whole message for a selection, and for the document with its attribute text and date text.
QString selectionCountMessage(const TextCounts &c);
QString documentCountMessage(const TextCounts &c, const QString &attributes, const QString &date);

// The attribute value of a file as the described platform reports it, mapped from what Linux has:
// read-only (1) when the file cannot be written, hidden (2) for names that begin with a dot. There is
// no system or archive attribute here. -1 when the file cannot be examined.
int fileAttributes(const QString &path);
// The text for an attribute value: 常规, 只读, 隐藏, 只读、存档 … and 未知 for a value not in the table.
QString attributeText(int attributes);

// A date in the locale's short date and long time format, without a time-zone name.
QString dateTimeText(const QDateTime &when, const QLocale &locale = QLocale::system());

// The rows of the properties window: label and value, in order.
struct PropertyRow {
    QString label;
    QString value;
};
QList<PropertyRow> fileProperties(const QString &path, const QLocale &locale = QLocale::system());

} // namespace files
