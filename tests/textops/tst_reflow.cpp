// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/reflow.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kBreak = u"\r\n\r\n    "_s;
}

class TestReflow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each expected paragraph starts with four spaces, and paragraphs are split by one empty CRLF
    // line, while lines inside a paragraph join with nothing between them. In the first row "第一章"
    // stands alone before the empty line, and "这是" and "测试" join into "这是测试".
    void smartReflow_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chapter, then lines joined") << u"第一章\r\n\r\n这是\r\n测试"_s << u"    第一章\r\n\r\n    这是测试"_s;
        // "hello world" keeps its inner space because a Latin letter follows it. The space in
        // "hello 中国" goes because a Chinese character follows. The two lines then join with no
        // separator.
        QTest::newRow("space kept only before a letter") << u"hello world\r\nhello 中国"_s << u"    hello worldhello中国"_s;
        // Four leading CRLFs come out as a single indented empty paragraph, then the usual
        // separator and "甲".
        QTest::newRow("leading empty lines reduced") << u"\r\n\r\n\r\n\r\n甲"_s << u"    \r\n\r\n    甲"_s;
        // A line opening with the ideographic space U+3000, with a number and dot such as "1.", or
        // with an ASCII space before a Chinese character starts a new paragraph. "丙" opens with
        // none of these, so it is appended to "乙".
        QTest::newRow("indented and numbered lines start paragraphs")
            << u"甲\r\n\u3000乙\r\n丙\r\n1.丁\r\n 戊"_s << u"    甲\r\n\r\n    乙丙\r\n\r\n    1.丁\r\n\r\n    戊"_s;
        // Unlike " 戊" in the row above, a single space followed by a Latin letter does not start a
        // paragraph. The line joins the one before it and keeps that space.
        QTest::newRow("one space before a letter joins") << u"甲\r\n Hello"_s << u"    甲 Hello"_s;
        // A line holding only spaces counts as empty, so it splits "甲" and "乙" into two
        // paragraphs.
        QTest::newRow("space-only line is an empty line") << u"甲\r\n  \r\n乙"_s << u"    甲\r\n\r\n    乙"_s;
        // Characters that none of the rules name pass through as they are; only the line break
        // between them is removed.
        QTest::newRow("stand-in marks unchanged") << u"甲Θa\r\n㎜㎜乙"_s << u"    甲Θa㎜㎜乙"_s;
        // The spaces go before the lines are joined, so a CR and an LF with a space between meet.
        QTest::newRow("cr and lf meet once spaces go") << u"甲\r \n乙"_s << u"    甲乙"_s;
    }
    void smartReflow()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(textops::smartReflow(input), expected);
    }

    void indentParagraphs_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The first line gets eight spaces and each later non-empty line gets four.
        QTest::newRow("first line gets eight") << u"a\r\nb"_s << u"        a\r\n    b"_s;
        QTest::newRow("empty line stays empty") << u"甲\r\n\r\n乙"_s << u"        甲\r\n\r\n    乙"_s;
        // Five spaces trail "甲" and only one is left, so four are removed. The last line keeps its
        // four trailing spaces.
        QTest::newRow("four trailing spaces lost") << u"甲     \r\n乙    "_s << u"        甲 \r\n    乙    "_s;
        // A line of two spaces gets no indent and is not emptied; it comes out exactly as it went
        // in.
        QTest::newRow("short space-only line") << u"甲\r\n  \r\n乙"_s << u"        甲\r\n  \r\n    乙"_s;
    }
    void indentParagraphs()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(textops::indentParagraphs(input), expected);
    }

    void reflowByEndMarks_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("expected");
        const QString defaults = textops::defaultEndMarks();
        // The break goes after the closing quote that follows "。", not between the mark and the
        // quote. The final "。" also gets a trailing kBreak, while the joined line break before
        // "走了" leaves no trace.
        QTest::newRow("closing quote stays with its mark")
            << u"他说：“好。”然后\r\n走了。"_s << defaults << u"    他说：“好。”"_s + kBreak + u"然后走了。"_s + kBreak;
        // Text after the last mark, here "下文", gets no trailing break.
        QTest::newRow("closing bracket") << u"（注：略。）下文"_s << defaults << u"    （注：略。）"_s + kBreak + u"下文"_s;
        // With no marks nothing breaks. Line breaks, the ideographic space and the ASCII space
        // between Chinese characters are all removed.
        QTest::newRow("empty list joins everything") << u"甲。\r\n乙\u3000丙 丁"_s << QString() << u"    甲。乙丙丁"_s;
        // Spaces between Chinese characters go, but a space before a Latin letter stays, even when
        // it comes straight after a removed line break (" fine").
        QTest::newRow("space before a letter across a break") << u"中 文 is\r\n fine"_s << QString() << u"    中文 is fine"_s;
        // Spaces in the marks string are not marks, so only "！" and "。" break.
        QTest::newRow("marks typed with spaces") << u"甲！乙。丙"_s << u" ！ 。 "_s << u"    甲！"_s + kBreak + u"乙。"_s + kBreak + u"丙"_s;
        // A mark listed twice produces two kBreak strings in a row.
        QTest::newRow("mark typed twice breaks twice") << u"甲。乙"_s << u"。。"_s << u"    甲。"_s + kBreak + kBreak + u"乙"_s;
        // When "”" is itself in the list, "好。”" breaks once for "。" and once for "”", and the
        // closing "走”" gets its own break.
        QTest::newRow("closer typed as a mark") << u"好。”走”"_s << u"。”"_s << u"    好。”"_s + kBreak + kBreak + u"走”"_s + kBreak;
        QTest::newRow("stand-in marks unchanged") << u"甲|1”乙~a"_s << u"。"_s << u"    甲|1”乙~a"_s;
    }
    void reflowByEndMarks()
    {
        QFETCH(QString, input);
        QFETCH(QString, marks);
        QFETCH(QString, expected);
        QCOMPARE(textops::reflowByEndMarks(input, marks), expected);
    }

    void reflowByCount_data()
    {
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // Seventy copies of one Chinese character, cut into lines of 30, 30 and 10. Each line ends
        // in CRLF, and only the first line has the four-space indent in front.
        const QString seventy = QString(70, u'字');
        QTest::newRow("seventy by thirty")
            << seventy << 30 << u"    "_s + seventy.left(30) + u"\r\n"_s + seventy.mid(30, 30) + u"\r\n"_s + seventy.right(10) + u"\r\n"_s;
        // The paragraph's own two leading spaces count toward the first line's 4 characters,
        // giving "  ab". Those two spaces are then replaced by the four-space indent.
        QTest::newRow("indent counted, then dropped") << u"  abcdef"_s << 4 << u"    ab\r\ncdef\r\n"_s;
        // The emoji is a surrogate pair of two UTF-16 units but counts as one character, so the
        // first line is "😀a".
        QTest::newRow("astral character counts one") << u"😀ab"_s << 2 << u"    😀a\r\nb\r\n"_s;
        // An empty paragraph yields just the indent, with no CRLF after it.
        QTest::newRow("empty paragraph") << QString() << 5 << u"    "_s;
        // A count below one returns the paragraph unchanged, without even an indent.
        QTest::newRow("count below one") << u"abc"_s << 0 << u"abc"_s;
    }
    void reflowByCount()
    {
        QFETCH(QString, paragraph);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(textops::reflowByCount(paragraph, count), expected);
    }
};

QTEST_GUILESS_MAIN(TestReflow)
#include "tst_reflow.moc"
