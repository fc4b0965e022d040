// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>

namespace textops {

// The pinyin table "hzpy.dll": one entry a line, a character followed by its pinyin ("中zhong").
// Lines are trimmed of spaces and empty ones skipped. A character listed twice keeps the pinyin of
// its first line, but every line of it adds its spacing, as the line-by-line table walk does.
class PinyinTable
{
public:
    struct Entry {
        QString pinyin;
        int spacesBefore = 0; // in the spaced line, summed over every line of the character
        int spacesAfter = 0;
    };

    // text: the decoded file; lines end in CR LF, LF or CR.
    static PinyinTable parse(QStringView text);

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    // Letters are matched without regard to case, as the table walk compared text.
    const Entry *find(char32_t ucs4) const;

private:
    QHash<char32_t, Entry> m_entries;
};

// Spaces around a character in the spaced line, by the length of its pinyin; {0, 0} outside 1..7.
struct PinyinSpacing {
    int before = 0;
    int after = 0;
};
PinyinSpacing pinyinSpacing(qsizetype pinyinLength);

// One character of a line as the annotation writes it: the UTF-16 units it takes in the line, its
// reading (empty: it has none and passes through both lines) and its padding in the spaced line.
struct ReadCharacter {
    qsizetype units = 1;
    QString pinyin;
    PinyinSpacing spacing;
};
using LineReading = QList<ReadCharacter>;
// How a line is read: one entry per character of it, in order.
using LineReader = std::function<LineReading(QStringView line)>;

// Each character of the line by its entry in the table alone.
LineReading readByTable(QStringView line, const PinyinTable &table);

// Every character with a reading replaced by it and one space; others pass through.
QString pinyinLine(QStringView line, const LineReading &reading);
QString pinyinLine(QStringView line, const PinyinTable &table);
// Every character with a reading padded with spaces so that it stands under its syllable.
QString spacedLine(QStringView line, const LineReading &reading);
QString spacedLine(QStringView line, const PinyinTable &table);

// Where a piece of a long line that starts at from ends: just after the first sentence end past
// kPinyinPieceChars characters, or the line's end. Readings of the pieces one by one are the reading
// of the whole line.
inline constexpr qsizetype kPinyinPieceChars = 8192;
qsizetype pinyinPieceEnd(QStringView line, qsizetype from);

// The selection annotated: text without a line break gets its pinyin appended ("中文zhong wen ");
// text of several lines becomes, for each line, its pinyin line over its spaced line, the pairs
// parted by an empty line and the lines without trailing spaces. Every line is converted, the last
// one too when no line break follows it; an empty line stays one empty line. The result ends in a
// line break when the text did.
QString annotatePinyin(const QString &text, const LineReader &read);
// The same, each character read by its table entry alone.
QString annotatePinyin(const QString &text, const PinyinTable &table);

// The pinyin table built from Unihan_Readings.txt: one line per character with a kMandarin reading,
// in code point order, its first reading without tone marks (ü stays ü), each line ending in CR LF.
QString pinyinTableFromUnihan(QStringView readings);
// "zhōng" → "zhong", "lǜ" → "lü"; anything but a tone mark is kept.
QString withoutToneMarks(QStringView syllable);

} // namespace textops
