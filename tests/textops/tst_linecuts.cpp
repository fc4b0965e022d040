// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/linecuts.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Selects which of the three cut functions a data row exercises. The table stores it as int.
enum Variant { First, Last, Middle };
}

class TestLineCuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A refused row expects an empty optional, and expected is then not compared. Any other row
    // expects each line followed by CR LF. A line no longer than the count is kept whole: with
    // Last and count 3, "abcdef" becomes "abc" but "ab" stays "ab".
    void cutEveryLine_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("expected");
        QTest::newRow("last n, short line whole") << QStringList{u"abcdef"_s, u"ab"_s} << int(Last) << 0 << 3 << false << u"abc\r\nab\r\n"_s;
        QTest::newRow("first n, line of exactly n whole") << QStringList{u"甲乙丙"_s, u"丁戊"_s} << int(First) << 0 << 2 << false << u"丙\r\n丁戊\r\n"_s;
        // The column is 1-based, so column 3 with count 2 removes "cd" from "abcdef".
        QTest::newRow("middle from column 3") << QStringList{u"abcdef"_s} << int(Middle) << 3 << 2 << false << u"abef\r\n"_s;
        // Column 5 with count 4 can only remove "ef" before the line ends, and "ab" is too short
        // to reach column 5.
        QTest::newRow("middle cut runs to line end") << QStringList{u"abcdef"_s, u"ab"_s} << int(Middle) << 5 << 4 << false << u"abcd\r\nab\r\n"_s;
        QTest::newRow("empty last line gains a break") << QStringList{u"ab"_s, QString()} << int(First) << 0 << 1 << false << u"b\r\n\r\n"_s;
        // Counts are in characters, not UTF-16 units: the emoji is one character, and a cut never
        // leaves half of its surrogate pair.
        QTest::newRow("astral character counts one") << QStringList{u"😀甲乙"_s} << int(First) << 0 << 1 << false << u"甲乙\r\n"_s;
        QTest::newRow("astral character not split") << QStringList{u"甲乙😀"_s} << int(Last) << 0 << 1 << false << u"甲乙\r\n"_s;
        // A negative count or a column of zero makes every cut function refuse.
        QTest::newRow("negative count refused") << QStringList{u"abc"_s} << int(Last) << 0 << -1 << true << QString();
        QTest::newRow("column zero refused") << QStringList{u"abc"_s} << int(Middle) << 0 << 1 << true << QString();
    }
    void cutEveryLine()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, variant);
        QFETCH(int, column);
        QFETCH(int, count);
        QFETCH(bool, refused);
        QFETCH(QString, expected);
        // Middle is also taken for any variant value other than First or Last.
        const std::optional<QString> result = variant == First  ? textops::cutLineStarts(lines, count)
                                              : variant == Last ? textops::cutLineEnds(lines, count)
                                                                : textops::cutLineMiddles(lines, column, count);
        // !result is true only for an empty optional, so a row marked refused must get no value
        // and every other row must get one.
        QCOMPARE(!result, refused);
        if (result)
            QCOMPARE(*result, expected);
    }

    // KeepFromLast and KeepBeforeFirst drop lines without the character, as "xyz" shows.
    // DropLinesWith keeps empty lines. A result with no lines left is an empty string.
    void cutAtCharacter_data()
    {
        using textops::CharacterCut;
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("ch");
        QTest::addColumn<CharacterCut>("cut");
        QTest::addColumn<QString>("expected");
        QTest::newRow("from last occurrence, others dropped") << QStringList{u"abcabc"_s, u"xyz"_s} << u"b"_s << CharacterCut::KeepFromLast << u"bc\r\n"_s;
        QTest::newRow("before first occurrence") << QStringList{u"abcabc"_s} << u"b"_s << CharacterCut::KeepBeforeFirst << u"a\r\n"_s;
        QTest::newRow("letter case ignored") << QStringList{u"xAy"_s} << u"a"_s << CharacterCut::KeepFromLast << u"Ay\r\n"_s;
        QTest::newRow("drop lines with") << QStringList{u"甲乙"_s, u"丙"_s, QString()} << u"乙"_s << CharacterCut::DropLinesWith << u"丙\r\n\r\n"_s;
        QTest::newRow("keep lines with") << QStringList{u"甲乙"_s, u"丙"_s} << u"乙"_s << CharacterCut::KeepLinesWith << u"甲乙\r\n"_s;
        QTest::newRow("nothing left") << QStringList{u"甲"_s} << u"乙"_s << CharacterCut::KeepLinesWith << QString();
    }
    void cutAtCharacter()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, ch);
        QFETCH(textops::CharacterCut, cut);
        QFETCH(QString, expected);
        // Every ch in the data is a single character, so the result of firstCharacter is
        // dereferenced without a check.
        QCOMPARE(textops::cutAtCharacter(lines, *textops::firstCharacter(ch), cut), expected);
    }
};

QTEST_GUILESS_MAIN(TestLineCuts)
#include "tst_linecuts.moc"
