// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/symbols.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSymbols : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sets()
    {
        // There must be thirteen set labels. Each is a space and a bracket, a four-character name,
        // a closing bracket and three spaces, as in " [数学符号]   ". That is why the closing part is
        // looked for at offset 6.
        const auto sets = reference::symbolSets();
        QCOMPARE(sets.size(), size_t(13));
        for (const QString &s : sets)
            QVERIFY2(s.startsWith(u" [") && s.mid(6, 4) == u"]   ", qPrintable(s));
        // The caption of a set is its label without the leading space and the trailing padding;
        // the first and last of the thirteen are checked.
        QCOMPARE(reference::symbolSetCaption(0), u"[数学符号]"_s);
        QCOMPARE(reference::symbolSetCaption(12), u"[表情符号]"_s);
    }

    // The test expects cells to be counted by character, not by UTF-16 unit. Set 7 cell 21 shows
    // that two earlier cells outside the BMP don't shift the later ones. Index 59 is the last cell
    // of a full set, and the emoticon set holds 35 cells. A cell past a set's end, or any cell of
    // the nonexistent set 13, gives an empty string.
    void cells_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first symbol") << 0 << 0 << u"＋"_s;
        QTest::newRow("past the end of a short set") << 1 << 17 << QString();
        QTest::newRow("last cell of a full set") << 2 << 59 << u"空"_s;
        QTest::newRow("pinyin m with acute, standard") << 5 << 25 << u"\u1E3F"_s;
        QTest::newRow("pinyin n with grave, standard") << 5 << 28 << u"\u01F9"_s;
        QTest::newRow("radical beyond the BMP") << 7 << 4 << u"\U000200CC"_s;
        QTest::newRow("cell after two beyond the BMP") << 7 << 21 << u"卩"_s;
        QTest::newRow("last radical") << 7 << 59 << u"灬"_s;
        QTest::newRow("emoticon, first") << 12 << 0 << u"^Q^"_s;
        QTest::newRow("emoticon with a bar") << 12 << 27 << u"~|~"_s;
        QTest::newRow("emoticon, last") << 12 << 34 << u"*0^"_s;
        QTest::newRow("emoticons end at 35") << 12 << 35 << QString();
        QTest::newRow("no such set") << 13 << 0 << QString();
    }
    void cells()
    {
        QFETCH(int, set);
        QFETCH(int, cell);
        QFETCH(QString, caption);
        QCOMPARE(reference::symbolCell(set, cell), caption);
    }

    // A private-use code point shows as a box in any program that reads the text later.
    void noPrivateUseCells()
    {
        // Walks every cell of every set, empty ones past a set's end included. It checks each code
        // point against U+E000–U+F8FF, the private-use block of the BMP.
        for (int set = 0; set < int(reference::symbolSets().size()); ++set) {
            for (int cell = 0; cell < reference::kSymbolCells; ++cell) {
                for (const char32_t c : reference::symbolCell(set, cell).toUcs4())
                    QVERIFY2(!(c >= 0xE000 && c <= 0xF8FF), qPrintable(u"set %1 cell %2"_s.arg(set).arg(cell)));
            }
        }
    }

    // The count arrives as typed text. 1.6 rounds to 2, while a non-number or a negative count
    // gives an empty insertion. 空 inserts two spaces for each repeat, so a count of 2 gives four
    // spaces.
    void insertion_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("repeated") << u"─"_s << u"3"_s << u"───"_s;
        QTest::newRow("空 is two blanks") << u"空"_s << u"2"_s << u"    "_s;
        QTest::newRow("rounded") << u"★"_s << u"1.6"_s << u"★★"_s;
        QTest::newRow("not a number") << u"★"_s << u"x"_s << QString();
        QTest::newRow("negative") << u"★"_s << u"-2"_s << QString();
    }
    void insertion()
    {
        QFETCH(QString, caption);
        QFETCH(QString, count);
        QFETCH(QString, expected);
        QCOMPARE(reference::symbolInsertion(caption, reference::symbolRepeatCount(count)), expected);
    }

    // Each character is followed by its two-digit area and two-digit position, then a space. For
    // example, 啊 becomes 啊1601, area 16 and position 01. A single character without a two-byte GBK
    // code refuses the whole text. That covers an ASCII letter, a line break, a four-byte
    // character and the euro sign, which GBK holds in one byte.
    void gb2312_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // null: unchanged
        QTest::newRow("one character") << u"啊"_s << u"啊1601 "_s;
        QTest::newRow("two characters") << u"啊吧"_s << u"啊1601 吧1641 "_s;
        QTest::newRow("full-width symbol") << u"，"_s << u"，0312 "_s;
        QTest::newRow("line break stops it") << u"啊\r\n吧"_s << QString();
        QTest::newRow("letter stops it") << u"啊a"_s << QString();
        // GBK but not GB2312: the area falls below 1 and keeps the leading zero rule.
        QTest::newRow("outside GB2312") << u"丂"_s << u"丂0-310-96 "_s;
        QTest::newRow("four-byte character") << u"啊😀"_s << QString();
        QTest::newRow("euro is GBK's single byte") << u"啊€"_s << QString();
    }
    void gb2312()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const std::optional<QString> codes = reference::gb2312Codes(text);
        if (expected.isNull())
            QVERIFY(!codes);
        else
            QCOMPARE(codes.value_or(u"<none>"_s), expected);
    }
};

QTEST_GUILESS_MAIN(TestSymbols)
#include "tst_symbols.moc"
