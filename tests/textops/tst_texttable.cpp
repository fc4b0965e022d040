// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/texttable.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTextTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyGrid_data()
    {
        // The box outline uses heavy line characters and inner lines use light ones. Each unit of
        // column width is one horizontal line character above two spaces.
        QTest::addColumn<QList<int>>("numbers"); // rows, columns, row height, column width
        QTest::addColumn<QString>("grid");
        QTest::newRow("1x1") << QList<int>{1, 1, 1, 1} << u"┏━┓\r\n┃  ┃\r\n┗━┛\r\n"_s;
        // Rows are split by "┠──┼──┨" and columns by "│".
        QTest::newRow("2x3, width 2")
            << QList<int>{2, 3, 1, 2}
            << u"┏━━┯━━┯━━┓\r\n┃    │    │    ┃\r\n┠──┼──┼──┨\r\n┃    │    │    ┃\r\n┗━━┷━━┷━━┛\r\n"_s;
        QTest::newRow("row height 2") << QList<int>{1, 1, 2, 1} << u"┏━┓\r\n┃  ┃\r\n┃  ┃\r\n┗━┛\r\n"_s;
        // Zero rows give an empty string.
        QTest::newRow("no rows") << QList<int>{0, 1, 1, 1} << QString();
    }
    void emptyGrid()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QString, grid);
        QCOMPARE(textops::emptyGrid(numbers[0], numbers[1], numbers[2], numbers[3]), grid);
    }

    void textToTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("table");
        // The answer "T" makes tableDelimiter choose a tab, and the lower-case row shows "t" stays
        // a literal letter. Cells are right-aligned in columns as wide as their widest cell,
        // rounded up to an even width: "ccc" is 3, so 4 columns and two line units, giving "   a".
        QTest::newRow("tab example, T answer")
            << u"a\tbb\r\nccc\td"_s << u"T"_s << u"┏━━┯━┓\r\n┃   a│bb┃\r\n┠──┼─┨\r\n┃ ccc│ d┃\r\n┗━━┷━┛\r\n"_s;
        QTest::newRow("lower-case t is a letter")
            << u"atb\r\nctd"_s << u"t"_s << u"┏━┯━┓\r\n┃ a│ b┃\r\n┠─┼─┨\r\n┃ c│ d┃\r\n┗━┷━┛\r\n"_s;
        // The first row sets the column count. Shorter rows are padded with empty cells and longer
        // ones are cut.
        QTest::newRow("short row gets empty cells")
            << u"a,b,c\r\nd"_s << u","_s
            << u"┏━┯━┯━┓\r\n┃ a│ b│ c┃\r\n┠─┼─┼─┨\r\n┃ d│  │  ┃\r\n┗━┷━┷━┛\r\n"_s;
        QTest::newRow("extra fields dropped")
            << u"a,b\r\nc,d,e"_s << u","_s << u"┏━┯━┓\r\n┃ a│ b┃\r\n┠─┼─┨\r\n┃ c│ d┃\r\n┗━┷━┛\r\n"_s;
        // Each Chinese character counts two columns, so "名称" is 4 wide and "3" is padded to "
        // 3".
        QTest::newRow("wide characters fill two columns")
            << u"名称,数量\r\n苹果,3"_s << u","_s
            << u"┏━━┯━━┓\r\n┃名称│数量┃\r\n┠──┼──┨\r\n┃苹果│   3┃\r\n┗━━┷━━┛\r\n"_s;
        // A blank last line is left out, and fields are trimmed. A single row has no separator
        // line.
        QTest::newRow("blank last line left out, spaces trimmed")
            << u"  a,b  \r\n   "_s << u","_s << u"┏━┯━┓\r\n┃ a│ b┃\r\n┗━┷━┛\r\n"_s;
        QTest::newRow("delimiter of two characters")
            << u"a::b\r\nc"_s << u"::"_s << u"┏━┯━┓\r\n┃ a│ b┃\r\n┠─┼─┨\r\n┃ c│  ┃\r\n┗━┷━┛\r\n"_s;
        QTest::newRow("nothing selected") << QString() << u"T"_s << QString();
        // An empty delimiter returns the text unchanged.
        QTest::newRow("empty delimiter") << u"a,b"_s << QString() << u"a,b"_s;
    }
    void textToTable()
    {
        QFETCH(QString, text);
        QFETCH(QString, answer);
        QFETCH(QString, table);
        QCOMPARE(textops::textToTable(text, textops::tableDelimiter(answer)), table);
    }

    void displayWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("ASCII") << u"ab 1"_s << 4;
        // A full-width letter and U+3000 each count two columns.
        QTest::newRow("full-width letter and ideographic space") << u"ａ\u3000"_s << 4;
        // The surrogate pair is one character, counted as two columns, so "a𠀀" is 1 + 2 = 3.
        QTest::newRow("surrogate pair is one wide character") << u"a𠀀"_s << 3;
    }
    void displayWidth()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QCOMPARE(textops::displayWidth(text), width);
    }
};

QTEST_GUILESS_MAIN(TestTextTable)
#include "tst_texttable.moc"
