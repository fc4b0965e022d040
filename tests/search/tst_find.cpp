// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/find.h"

#include <QTest>

#include <numeric>

using namespace Qt::StringLiterals;

class TestFind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The box text is turned into the string that is actually searched. An entry code becomes its
    // control characters only when it is the whole box text. Whole word wraps the text in one
    // space on each side, and the padded text is not converted again.
    void plainSearchText_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("expected");
        QTest::newRow("paragraph entry") << u"^回车符"_s << false << u"\r\n"_s;
        QTest::newRow("tab entry") << u"^制表位"_s << false << u"\t"_s;
        QTest::newRow("entry inside more text is literal") << u"^回车符甲"_s << false << u"^回车符甲"_s;
        QTest::newRow("whole word pads with spaces") << u"ab"_s << true << u" ab "_s;
        QTest::newRow("padded entry is searched literally") << u"^回车符"_s << true << u" ^回车符 "_s;
    }
    void plainSearchText()
    {
        QFETCH(QString, box);
        QFETCH(bool, wholeWord);
        QFETCH(QString, expected);
        QCOMPARE(search::plainSearchText(box, wholeWord), expected);
    }

    // lastFound is the 1-based start of the previous match, with 0 for none, and the result uses
    // the same scheme with 0 for not found. The search starts at 0-based index lastFound, one unit
    // past the previous start. That is why "aa" in "aaa" after a match at 1 is found again at 2.
    void findForward_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("lastFound");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("expected");
        QTest::newRow("from the start") << u"甲乙甲乙"_s << u"甲乙"_s << 0 << false << 1;
        QTest::newRow("after a match the next one") << u"甲乙甲乙"_s << u"甲乙"_s << 1 << false << 3;
        QTest::newRow("a match may overlap the last") << u"aaa"_s << u"aa"_s << 1 << false << 2;
        QTest::newRow("letter case ignored") << u"xABC"_s << u"b"_s << 0 << false << 3;
        QTest::newRow("letter case counts") << u"xABC"_s << u"b"_s << 0 << true << 0;
        // Positions count UTF-16 units. "𠀀" takes two units, so "甲" sits at index 2 and is
        // reported as 3.
        QTest::newRow("after a surrogate pair") << u"𠀀甲"_s << u"甲"_s << 0 << true << 3;
        QTest::newRow("empty search text") << u"甲"_s << QString() << 0 << false << 0;
        QTest::newRow("longer than the text") << u"甲"_s << u"甲乙"_s << 0 << false << 0;
        // With lastFound 2 the search starts at index 2, which is the end of "甲乙", so nothing is
        // found.
        QTest::newRow("past the end") << u"甲乙"_s << u"乙"_s << 2 << false << 0;
    }
    void findForward()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, lastFound);
        QFETCH(bool, matchCase);
        QFETCH(int, expected);
        QCOMPARE(search::findForward(text, what, lastFound, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive), expected);
    }

    // A match is taken only if it ends at or before the previous match's 0-based start, lastFound
    // − 1. With lastFound 0, or a value beyond the text, the whole text is searched from its end.
    // In "甲乙丙" with lastFound 2, "乙" ends at 2, past the limit of 1, so nothing is found. With
    // lastFound 3 it is accepted and reported as 2.
    void findBackward_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("lastFound");
        QTest::addColumn<int>("expected");
        QTest::newRow("caret at 0 searches from the end") << u"甲乙甲乙"_s << u"甲乙"_s << 0 << 3;
        QTest::newRow("character before the caret excluded") << u"甲乙丙"_s << u"乙"_s << 2 << 0;
        QTest::newRow("one further it is found") << u"甲乙丙"_s << u"乙"_s << 3 << 2;
        QTest::newRow("next match lies wholly before the last") << u"甲乙甲乙"_s << u"甲乙"_s << 3 << 1;
        // "aa" at index 0 would end at 2, past the limit of 1 set by the previous match at 2, so
        // there is no match.
        QTest::newRow("no overlap with the last match") << u"aaa"_s << u"aa"_s << 2 << 0;
        QTest::newRow("nothing before the first position") << u"甲乙"_s << u"甲"_s << 1 << 0;
        QTest::newRow("caret beyond the text") << u"甲乙"_s << u"乙"_s << 9 << 2;
    }
    void findBackward()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, lastFound);
        QFETCH(int, expected);
        QCOMPARE(search::findBackward(text, what, lastFound, Qt::CaseInsensitive), expected);
    }

    // Occurrences are replaced left to right without overlap, and inserted text is not searched
    // again. The count is written through the pointer.
    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        QTest::newRow("two-character word") << u"宝玉笑道：“宝玉”"_s << u"宝玉"_s << u"宝二爷"_s << false
                                            << u"宝二爷笑道：“宝二爷”"_s << 2;
        QTest::newRow("letter case ignored") << u"Ab ab AB"_s << u"ab"_s << u"x"_s << false << u"x x x"_s << 3;
        QTest::newRow("letter case counts") << u"Ab ab AB"_s << u"ab"_s << u"x"_s << true << u"Ab x AB"_s << 1;
        // U+212A, the Kelvin sign, matches "k" when letter case is ignored, so it is replaced even
        // though it is not an ASCII letter.
        QTest::newRow("sign that folds to a letter") << u"\u212A度"_s << u"k"_s << u"K"_s << false << u"K度"_s << 1;
        // After the failed starts at 0, 1 and 2, the search still finds "的地" at index 3. A run of
        // the same first character must not make it skip past the real match.
        QTest::newRow("frequent first character") << u"的的的的地"_s << u"的地"_s << u"之"_s << false << u"的的的之"_s << 1;
        QTest::newRow("left to right without overlap") << u"aaa"_s << u"aa"_s << u"b"_s << true << u"ba"_s << 1;
        QTest::newRow("replacement holding the word is not searched again")
            << u"甲乙甲"_s << u"甲"_s << u"甲甲"_s << true << u"甲甲乙甲甲"_s << 2;
        QTest::newRow("paragraph breaks removed") << u"甲\r\n乙\r\n"_s << u"\r\n"_s << QString() << true << u"甲乙"_s << 2;
        QTest::newRow("empty search text changes nothing") << u"甲"_s << QString() << u"乙"_s << true << u"甲"_s << 0;
    }
    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(bool, matchCase);
        QFETCH(QString, expected);
        QFETCH(int, count);
        // n starts at -1, so the check below proves replaceAll writes the count, including 0 for
        // the empty search text.
        qsizetype n = -1;
        QCOMPARE(search::replaceAll(text, what, with, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive, &n), expected);
        QCOMPARE(n, count);
    }

    // Counting ignores letter case, highlighting does not; both take non-overlapping occurrences.
    void countAndHighlight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<qsizetype>>("highlighted");
        // Case-insensitive counting finds all three "abc"s, but case-sensitive occurrences finds
        // only the one at index 0.
        QTest::newRow("mixed case counts three, colours one") << u"abcABCAbc"_s << u"abc"_s << 3 << QList<qsizetype>{0};
        QTest::newRow("self-overlapping string") << u"aaa"_s << u"aa"_s << 1 << QList<qsizetype>{0};
        // 40000 is past 32767, the largest signed 16-bit value. std::iota fills the list with 0 to
        // 39999, since every character is its own match.
        QList<qsizetype> every(40000);
        std::iota(every.begin(), every.end(), 0);
        QTest::newRow("more than a 16-bit count") << QString(40000, u'字') << u"字"_s << 40000 << every;
        QTest::newRow("not there") << u"甲乙"_s << u"丙"_s << 0 << QList<qsizetype>();
        QTest::newRow("empty string") << u"甲乙"_s << QString() << 0 << QList<qsizetype>();
    }
    void countAndHighlight()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, count);
        QFETCH(QList<qsizetype>, highlighted);
        QCOMPARE(search::countOccurrences(text, what, Qt::CaseInsensitive), count);
        QCOMPARE(search::occurrences(text, what, Qt::CaseSensitive), highlighted);
    }

    // Paragraphs are separated by "\r\n", and positions here are 0-based indices. start is the
    // index just after the previous break, or 0. end is the index of the next "\r", or the text
    // length. In "甲乙\r\n丙", pos 1 gives 0 and 2, and pos 5 gives 4 and 5.
    void paragraphBounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("first paragraph") << u"甲乙\r\n丙"_s << 1 << 0 << 2;
        QTest::newRow("last paragraph ends at the text's end") << u"甲乙\r\n丙"_s << 5 << 4 << 5;
        // Between two breaks, index 3 is an empty paragraph, so start and end are both 3.
        QTest::newRow("empty paragraph") << u"a\r\n\r\nb"_s << 3 << 3 << 3;
        QTest::newRow("caret at a paragraph's start") << u"a\r\nbc"_s << 3 << 3 << 5;
    }
    void paragraphBounds()
    {
        QFETCH(QString, text);
        QFETCH(int, pos);
        QFETCH(int, start);
        QFETCH(int, end);
        QCOMPARE(search::paragraphStart(text, pos), start);
        QCOMPARE(search::paragraphEnd(text, pos), end);
    }
};

QTEST_GUILESS_MAIN(TestFind)
#include "tst_find.moc"
