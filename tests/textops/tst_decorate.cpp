// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/decorate.h"

#include <QTest>

using namespace Qt::StringLiterals;
using textops::MarkPlace;

class TestDecorate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spaceCharacters_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Four spaces are added at the start, then one space follows each character except the
        // last.
        QTest::newRow("han") << u"中文"_s << u"    中 文"_s;
        QTest::newRow("four-space indent after a break comes back as four")
            << u"甲\r\n    乙"_s << u"    甲 \r\n    乙"_s;
        QTest::newRow("runs longer than nine keep the remainder")
            << u"a     b"_s << u"    a"_s + QString(6, u' ') + u"b"_s;
        // Leading and trailing spaces are trimmed before the indent and spacing are added.
        QTest::newRow("leading and trailing spaces trimmed") << u"  a "_s << u"    a"_s;
        QTest::newRow("only spaces") << u"   "_s << u"    "_s;
        // Even empty text gets the four-space indent.
        QTest::newRow("empty paragraph") << QString() << u"    "_s;
        // The pair is kept whole, and the space comes after the entire surrogate pair.
        QTest::newRow("surrogate pair stays whole") << u"\U00020000x"_s << u"    \U00020000 x"_s;
    }
    void spaceCharacters()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(textops::spaceCharacters(input), expected);
    }

    void separator_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("line");
        // More than two characters keeps only the first. separatorLine repeats the first stored
        // character fifty times and ends with LF.
        QTest::newRow("three characters keep the first") << u"abc"_s << u"a"_s << QString(50, u'a') + u'\n';
        QTest::newRow("two characters stored, first used") << u"=-"_s << u"=-"_s << QString(50, u'=') + u'\n';
        // An empty answer stores a hyphen.
        QTest::newRow("empty becomes hyphen") << QString() << u"-"_s << QString(50, u'-') + u'\n';
        QTest::newRow("wide character") << u"～"_s << u"～"_s << QString(50, u'～') + u'\n';
        // Characters are counted by code point: two astral characters are two, not four units, so
        // both are stored.
        QTest::newRow("surrogate pairs count as characters")
            << u"\U00020000\U00020001"_s << u"\U00020000\U00020001"_s << u"\U00020000"_s.repeated(50) + u'\n';
    }
    void separator()
    {
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        QFETCH(QString, line);
        QCOMPARE(textops::separatorSetting(answer), stored);
        QCOMPARE(textops::separatorLine(stored), line);
    }

    void insertInLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("expected");
        // A line shorter than the column gets the insert appended. Each line ends with CRLF.
        QTest::newRow("inside and past the end") << QStringList{u"abcd"_s, u"a"_s} << 2 << u"XY"_s
                                                 << u"abXYcd\r\naXY\r\n"_s;
        QTest::newRow("column 0 is the head") << QStringList{u"中文"_s, QString()} << 0 << u"》"_s
                                              << u"》中文\r\n》\r\n"_s;
        QTest::newRow("line exactly as long appends") << QStringList{u"ab"_s} << 2 << u"!"_s << u"ab!\r\n"_s;
        // Column 1 lands after the whole surrogate pair, not between its halves.
        QTest::newRow("never inside a surrogate pair") << QStringList{u"\U00020000b"_s} << 1 << u"|"_s
                                                       << u"\U00020000|b\r\n"_s;
    }
    void insertInLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, column);
        QFETCH(QString, insert);
        QFETCH(QString, expected);
        QCOMPARE(textops::insertInLines(lines, column, insert), expected);
    }

    void blankLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("afterParagraphs");
        QTest::addColumn<QString>("afterLines");
        // blankAfterParagraphs adds a blank line only before a line that starts with an ASCII
        // space. blankAfterLines adds one after every line, the last included.
        QTest::newRow("indented paragraphs") << u"  甲\r\n  乙\r\n丙"_s << u"  甲\r\n\r\n  乙\r\n丙"_s
                                             << u"  甲\r\n\r\n  乙\r\n\r\n丙\r\n\r\n"_s;
        // A line starting with an ideographic space is not treated as a new paragraph.
        QTest::newRow("ideographic indent is no paragraph mark") << u"甲\r\n\u3000乙"_s << u"甲\r\n\u3000乙"_s
                                                                 << u"甲\r\n\r\n\u3000乙\r\n\r\n"_s;
        // The trailing line holding one space counts as a paragraph start, so a blank line goes
        // before it.
        QTest::newRow("break and space at the very end") << u"a\r\n "_s << u"a\r\n\r\n "_s
                                                         << u"a\r\n\r\n \r\n\r\n"_s;
    }
    void blankLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, afterParagraphs);
        QFETCH(QString, afterLines);
        QCOMPARE(textops::blankAfterParagraphs(text), afterParagraphs);
        // blankAfterLines takes the text already split into lines on CRLF.
        QCOMPARE(textops::blankAfterLines(text.split(u"\r\n"_s)), afterLines);
    }

    void lists_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<QString>("letters");
        const auto numbersTo = [](int n) {
            QString s;
            for (int i = 1; i <= n; ++i)
                s += QString::number(i) + u"、\n"_s;
            return s;
        };
        QString alphabet;
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            alphabet += QChar(c) + u"、\n"_s;
        // Ten letters are 30 characters, since each entry is a letter plus 、 and LF.
        QTest::newRow("default ten") << 10 << numbersTo(10) << alphabet.left(30);
        QTest::newRow("three") << 3 << u"1、\n2、\n3、\n"_s << u"A、\nB、\nC、\n"_s;
        // A count of 30 gives thirty numbers but only 26 letters.
        QTest::newRow("letters stop at Z") << 30 << numbersTo(30) << alphabet;
        QTest::newRow("zero is empty") << 0 << QString() << QString();
        // A count of zero or below gives an empty list.
        QTest::newRow("negative is empty") << -4 << QString() << QString();
    }
    void lists()
    {
        QFETCH(int, count);
        QFETCH(QString, numbers);
        QFETCH(QString, letters);
        QCOMPARE(textops::numberedList(count), numbers);
        QCOMPARE(textops::letteredList(count), letters);
    }

    void markLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("tail");
        // The mark 0 numbers the lines: 1、 at the head, ……1 at the tail. Lines are trimmed, and
        // the empty piece after the final break gets no number.
        QTest::newRow("line numbers, final break") << u" a \r\nb\r\n"_s << u"0"_s << u"1、a\r\n2、b\r\n"_s
                                                   << u"a……1\r\nb……2\r\n"_s;
        QTest::newRow("mark with spaces") << u"甲\r\n乙\r\n"_s << u"> "_s << u"> 甲\r\n> 乙\r\n"_s
                                          << u"甲> \r\n乙> \r\n"_s;
        // With an empty mark, lines are only trimmed.
        QTest::newRow("empty mark only trims") << u"  a  \r\n"_s << QString() << u"a\r\n"_s << u"a\r\n"_s;
        QTest::newRow("last line with text is kept")
            << u"a\r\nb"_s << u"0"_s << u"1、a\r\n2、b"_s << u"a……1\r\nb……2"_s;
        // A last line of only spaces is dropped, along with the break before it.
        QTest::newRow("last line of spaces is left out") << u"a\r\n   "_s << u"*"_s << u"*a\r\n"_s << u"a*\r\n"_s;
        // The mark's trailing space is trimmed when it ends the text: - a at the head, but a- at
        // the tail.
        QTest::newRow("trailing mark spaces trimmed at the end") << u"a"_s << u"- "_s << u"- a"_s << u"a-"_s;
        // Only the exact mark 0 means numbering, so 00 is added as plain text.
        QTest::newRow("mark 00 is text") << u"a\r\n"_s << u"00"_s << u"00a\r\n"_s << u"a00\r\n"_s;
    }
    void markLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, mark);
        QFETCH(QString, head);
        QFETCH(QString, tail);
        const QStringList lines = text.split(u"\r\n"_s);
        QCOMPARE(textops::markLines(lines, mark, MarkPlace::Head), head);
        QCOMPARE(textops::markLines(lines, mark, MarkPlace::Tail), tail);
    }

    void colorToHex_data()
    {
        QTest::addColumn<uint>("rgb");
        QTest::addColumn<QString>("hex");
        // Red is in the lowest byte of rgb, but the output is #RRGGBB.
        QTest::newRow("pure red") << 0x0000FFu << u"#FF0000"_s;
        // Each channel is padded to two hex digits, so ten becomes 0A.
        QTest::newRow("green of ten is padded") << 0x000A00u << u"#000A00"_s;
        // 0xC08001 has red 01, green 80 and blue C0, which gives #0180C0.
        QTest::newRow("blue in the third byte") << 0xC08001u << u"#0180C0"_s;
        QTest::newRow("black") << 0u << u"#000000"_s;
    }
    void colorToHex()
    {
        QFETCH(uint, rgb);
        QFETCH(QString, hex);
        QCOMPARE(textops::colorToHex(rgb), hex);
    }
};

QTEST_GUILESS_MAIN(TestDecorate)
#include "tst_decorate.moc"
