// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/cleanup.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCleanup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deleteCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chars");
        QTest::addColumn<QString>("expected");
        // Each listed character is removed wherever it appears, regardless of its order in chars.
        // Case is ignored, so b also removes B.
        QTest::newRow("each character, case ignored") << u"a1B2b3中"_s << u"b1"_s << u"a23中"_s;
        // Case folding does not reach full-width letters, so a removes A but keeps Ａ.
        QTest::newRow("full width letter stays") << u"aＡA"_s << u"a"_s << u"Ａ"_s;
        // Removing the halves of 😀 one by one would also break 😁, which shares its high surrogate.
        QTest::newRow("astral character whole") << u"😀😁"_s << u"😀"_s << u"😁"_s;
    }
    void deleteCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, chars);
        QFETCH(QString, expected);
        QCOMPARE(textops::deleteCharacters(text, chars), expected);
    }

    void deleteString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::newRow("case ignored") << u"Abc中aBC"_s << u"abc"_s << u"中"_s;
        // Matches are removed left to right without overlap: aaa loses its first aa and keeps the
        // last a.
        QTest::newRow("no overlapping matches") << u"aaa"_s << u"aa"_s << u"a"_s;
        // The match at index 0 fails on its third character. Searching resumes at index 1, where
        // aab matches, leaving the first a.
        QTest::newRow("match after a false start") << u"aaab"_s << u"aab"_s << u"a"_s;
        // The search string may contain line breaks, and they match as ordinary characters.
        QTest::newRow("across a line break") << u"甲\r\n乙丙甲\r\n乙"_s << u"甲\r\n乙"_s << u"丙"_s;
    }
    void deleteString()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        QCOMPARE(textops::deleteString(text, what), expected);
    }

    void removeBlankLines_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty and space-only lines") << u"a\r\n\r\n  \r\nb"_s << u"a\r\nb"_s;
        // Only blank lines go: a final break that follows text is kept.
        QTest::newRow("final break kept after text") << u"a\r\nb\r\n"_s << u"a\r\nb\r\n"_s;
        QTest::newRow("ideographic space line") << u"甲\r\n\u3000 \r\n乙"_s << u"甲\r\n乙"_s;
        // When every line is blank, the result is empty.
        QTest::newRow("only blank lines") << u"\r\n \r\n"_s << QString();
    }
    void removeBlankLines()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(textops::removeBlankLines(input), expected);
    }

    void trimLines_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("starts");
        QTest::addColumn<QString>("ends");
        QTest::newRow("ascii and ideographic spaces")
            << u"  a \r\n\u3000乙\u3000"_s << u"a \r\n乙\u3000\r\n"_s << u"  a\r\n\u3000乙\r\n"_s;
        // Both functions end every line, the last one included, with CRLF. a\r\n splits into a and
        // an empty line, so two breaks come out.
        QTest::newRow("break added after the last line") << u"a\r\n"_s << u"a\r\n\r\n"_s << u"a\r\n\r\n"_s;
        // Empty text is one empty line, so it comes back as a single CRLF.
        QTest::newRow("empty text") << QString() << u"\r\n"_s << u"\r\n"_s;
    }
    void trimLines()
    {
        QFETCH(QString, input);
        QFETCH(QString, starts);
        QFETCH(QString, ends);
        QCOMPARE(textops::trimLineStarts(input), starts);
        QCOMPARE(textops::trimLineEnds(input), ends);
    }

    void removeInnerSpaces_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Spaces between Han characters are closed up, while leading and trailing spaces stay. A
        // CRLF is appended.
        QTest::newRow("chinese closes up, ends kept") << u"  中 文  字"_s << u"  中文字\r\n"_s;
        QTest::newRow("spaces between words kept") << u"hello  world"_s << u"hello  world\r\n"_s;
        // Of the two spaces in x = 1, only the one after = goes.
        QTest::newRow("space after a letter kept") << u"x = 1"_s << u"x =1\r\n"_s;
        // A line of only spaces is left as it is.
        QTest::newRow("space-only line untouched") << u"a b\r\n   "_s << u"a b\r\n   \r\n"_s;
        // The ASCII space between 中 and the ideographic space goes, but the ideographic space
        // itself stays.
        QTest::newRow("ideographic space kept inside") << u"\u3000中 \u3000文 "_s << u"\u3000中\u3000文 \r\n"_s;
        // Marks that could stand in for protected spaces are ordinary characters of the text.
        QTest::newRow("stand-in marks unchanged") << u"中⊕b中 文 Θ"_s << u"中⊕b中文Θ\r\n"_s;
    }
    void removeInnerSpaces()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(textops::removeInnerSpaces(input), expected);
    }

    void removeLineBreaks_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Only CRLF pairs are removed. A lone CR or LF stays.
        QTest::newRow("pairs only") << u"甲\r\n乙\r丙\n丁"_s << u"甲乙\r丙\n丁"_s;
        // One pass: the pair that closes up once the inner one is gone stays.
        QTest::newRow("pair formed by the removal") << u"\r\r\n\n"_s << u"\r\n"_s;
    }
    void removeLineBreaks()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(textops::removeLineBreaks(input), expected);
    }
};

QTEST_GUILESS_MAIN(TestCleanup)
#include "tst_cleanup.moc"
