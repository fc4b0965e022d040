// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/convert.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestConvert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void letterCase_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("proper");
        QTest::newRow("mixed words") << u"hELLO wORLD"_s << u"HELLO WORLD"_s << u"hello world"_s << u"Hello World"_s;
        // In proper case, only a space, tab, CR, LF, vertical tab or NUL starts a new word. An
        // apostrophe or hyphen does not, so neil and jane stay lower case.
        QTest::newRow("only the listed separators start words")
            << u"o'neil mary-jane\tab\r\ncd\vef\u0000gh"_s << u"O'NEIL MARY-JANE\tAB\r\nCD\vEF\u0000GH"_s
            << u"o'neil mary-jane\tab\r\ncd\vef\u0000gh"_s << u"O'neil Mary-jane\tAb\r\nCd\vEf\u0000Gh"_s;
        // A word starts only at the first character after a separator, and here that is 中. Since
        // Han has no case, ab is never capitalised.
        QTest::newRow("ideographic space is no separator, Han has no case")
            << u"中文ab\u3000cd"_s << u"中文AB\u3000CD"_s << u"中文ab\u3000cd"_s << u"中文ab\u3000cd"_s;
        QTest::newRow("full-width letters have case") << u"ａＢ"_s << u"ＡＢ"_s << u"ａｂ"_s << u"Ａｂ"_s;
        // Upper case leaves ß alone rather than expanding it to SS, so the string keeps its
        // length.
        QTest::newRow("sharp s keeps the length") << u"straße"_s << u"STRAßE"_s << u"straße"_s << u"Straße"_s;
        // U+10428 and U+10400 are lower and upper forms outside the BMP, so case is mapped per
        // code point, not per UTF-16 unit.
        QTest::newRow("surrogate pair letter") << u"\U00010428x"_s << u"\U00010400X"_s << u"\U00010428x"_s
                                               << u"\U00010400x"_s;
        // A lone surrogate passes through unchanged and is not a separator, so the b after it
        // stays lower case in proper case.
        QTest::newRow("lone surrogate untouched") << u"a\xD800" "b"_s << u"A\xD800" "B"_s << u"a\xD800" "b"_s
                                                  << u"A\xD800" "b"_s;
    }
    void letterCase()
    {
        QFETCH(QString, input);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(QString, proper);
        QCOMPARE(textops::toUpperCase(input), upper);
        QCOMPARE(textops::toLowerCase(input), lower);
        QCOMPARE(textops::toProperCase(input), proper);
    }

    void width_data()
    {
        QTest::addColumn<QString>("half");
        QTest::addColumn<QString>("full");
        // Lower-case letters are absent from the width table, and the full stop maps to the
        // ideographic 。.
        QTest::newRow("lower-case stays, full stop becomes ideographic") << u"a1.b"_s << u"a１。b"_s;
        QTest::newRow("odd pairs of the table") << u"$*\\/"_s << u"￥×、÷"_s;
        QTest::newRow("whole table")
            << u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/.,\\:?!=()_&^%$#@<>[]{}"_s
            << u"ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ０１２３４５６７８９＋－×÷。，、：？！＝（）＿＆＾％￥＃＠＜＞［］｛｝"_s;
    }
    void width()
    {
        QFETCH(QString, half);
        QFETCH(QString, full);
        QCOMPARE(textops::toFullWidth(half), full);
        // Every row must convert both ways, so the table is one-to-one.
        QCOMPARE(textops::toHalfWidth(full), half);
    }

    void widthOneWay_data()
    {
        QTest::addColumn<bool>("toHalf");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // A full-width lower-case ａ is not in the table, so only Ａ turns back.
        QTest::newRow("full-width lower case not in the table") << true << u"ａＡ"_s << u"ａA"_s;
        // The space and both quote marks are not in the table, so they never change.
        QTest::newRow("space and quotes never change") << false << u"A \"'B"_s << u"Ａ \"'Ｂ"_s;
        QTest::newRow("ideographic space and full-width quote stay") << true << u"\u3000＂Ｘ"_s << u"\u3000＂X"_s;
    }
    void widthOneWay()
    {
        QFETCH(bool, toHalf);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(toHalf ? textops::toHalfWidth(input) : textops::toFullWidth(input), expected);
    }

    void script_data()
    {
        QTest::addColumn<QString>("simplified");
        QTest::addColumn<QString>("traditional");
        QTest::newRow("characters and line breaks") << u"汉字\r\n简体"_s << u"漢字\r\n簡體"_s;
        // 发 has two traditional forms, 發 and 髮. Converting the whole phrase 头发 selects 髮.
        QTest::newRow("phrase picks the right character") << u"头发"_s << u"頭髮"_s;
        QTest::newRow("ascii and symbols stay") << u"abc, 123。"_s << u"abc, 123。"_s;
        // A NUL would end OpenCC's input early and a lone surrogate is no UTF-8.
        QTest::newRow("embedded NUL") << u"汉\u0000语"_s << u"漢\u0000語"_s;
        // The lone surrogate is kept in place, and the Han text on each side is still converted.
        QTest::newRow("lone surrogate between runs") << u"汉\xDC00语"_s << u"漢\xDC00語"_s;
        // A character outside the BMP with no mapping passes through whole.
        QTest::newRow("surrogate pair passes through") << u"\U00020000汉"_s << u"\U00020000漢"_s;
    }
    void script()
    {
        QFETCH(QString, simplified);
        QFETCH(QString, traditional);
        QCOMPARE(textops::toTraditional(simplified), traditional);
        // The same pairs are checked in the reverse direction.
        QCOMPARE(textops::toSimplified(traditional), simplified);
    }
};

QTEST_GUILESS_MAIN(TestConvert)
#include "tst_convert.moc"
