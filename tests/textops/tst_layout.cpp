// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/layout.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives CR LF separated lines and the text expected back. The first half of the lines
    // goes left and the rest goes right, joined by an ideographic space, and every output row ends
    // in CR LF. With five lines a to e, the left side takes three (a, b, c) and the right side two
    // (d, e), so row c has no partner and no separator.
    void rowsToColumns_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("odd count: left column takes the extra line")
            << u"a\r\nb\r\nc\r\nd\r\ne"_s << u"a　d\r\nb　e\r\nc\r\n"_s;
        QTest::newRow("even count") << u"a\r\nb\r\nc\r\nd"_s << u"a　c\r\nb　d\r\n"_s;
        // The trailing break counts as a third, empty line, so 甲 pairs with that empty line and
        // keeps its separator, while 乙 stands alone.
        QTest::newRow("final break is an empty last line") << u"甲\r\n乙\r\n"_s << u"甲　\r\n乙\r\n"_s;
        // One line gives an empty result. So does input whose first line is empty, although it
        // splits into two lines.
        QTest::newRow("single line") << u"abc"_s << QString();
        QTest::newRow("only a leading break") << u"\r\nabc"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void rowsToColumns()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // QString's operator== treats a null string and an empty one as equal, so QString() stands
        // for either result.
        QCOMPARE(textops::rowsToColumns(input), expected);
    }

    // The width is the number of characters kept as each line's left part. The output lists every
    // left part, then every right part, each ended by CR LF.
    void columnsToRows_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default width drops the middle separator")
            << u"ab　cd\r\nef　gh"_s << 2 << u"ab\r\nef\r\ncd\r\ngh\r\n"_s;
        // With width zero, each line is cut at half its own length, so "abcd" gives "ab" and "cd".
        QTest::newRow("zero halves every line by its own length")
            << u"abcd\r\n甲乙丙"_s << 0 << u"ab\r\n甲\r\ncd\r\n丙\r\n"_s;
        // A line no longer than the width adds a row to the left block only, so two input lines
        // give three output rows.
        QTest::newRow("short line adds nothing to the right block")
            << u"abc\r\nd"_s << 2 << u"ab\r\nd\r\nc\r\n"_s;
        // A line exactly as long as the width still adds a row to the right block, and that row is
        // empty.
        QTest::newRow("line of exactly the width gives an empty right part")
            << u"a\r\nbcd"_s << 3 << u"a\r\nbcd\r\n\r\n"_s;
        QTest::newRow("only ascii spaces are taken off the right part")
            << u"ab  cd\r\nxy\u3000z"_s << 2 << u"ab\r\nxy\r\ncd\r\n\u3000z\r\n"_s;
        QTest::newRow("empty") << QString() << 0 << QString();
    }
    void columnsToRows()
    {
        QFETCH(QString, input);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(textops::columnsToRows(input, width), expected);
    }

    // The left column is what shiftLeft should return for the input.
    void shift_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("left");
        QTest::newRow("four spaces") << u"     a"_s << u" a"_s;
        QTest::newRow("two ideographic spaces") << u"\u3000\u3000\u3000正文"_s << u"\u3000正文"_s;
        QTest::newRow("two ascii spaces stay") << u"  a"_s << u"  a"_s;
        QTest::newRow("one ideographic space stays") << u"\u3000a"_s << u"\u3000a"_s;
    }
    void shift()
    {
        QFETCH(QString, input);
        QFETCH(QString, left);
        QCOMPARE(textops::shiftLeft(input), left);
        // shiftLeft must undo shiftRight, also for inputs that shiftLeft alone leaves unchanged.
        QCOMPARE(textops::shiftLeft(textops::shiftRight(input)), input);
    }

    void reverse_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mixed") << u"中文abc"_s << u"cba文中"_s;
        QTest::newRow("line break stays CR LF") << u"ab\r\ncd"_s << u"dc\r\nba"_s;
        QTest::newRow("surrogate pair stays whole") << u"a\U00020000b"_s << u"b\U00020000a"_s;
        // "\n\r" is not a CR LF pair, so its two units are reversed like any other characters and
        // come out as "\r\n".
        QTest::newRow("lone CR and LF") << u"a\n\rb"_s << u"b\r\na"_s;
    }
    void reverse()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(textops::reverseText(input), expected);
    }

    // The count is the number of extra copies appended, so 3 gives four "ab". Zero or a negative
    // count returns the text once.
    void clone_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three more") << 3 << u"abababab"_s;
        QTest::newRow("zero keeps the text") << 0 << u"ab"_s;
        QTest::newRow("negative keeps the text") << -2 << u"ab"_s;
    }
    void clone()
    {
        QFETCH(int, copies);
        QFETCH(QString, expected);
        QCOMPARE(textops::cloneText(u"ab"_s, copies), expected);
    }
};

QTEST_GUILESS_MAIN(TestLayout)
#include "tst_layout.moc"
