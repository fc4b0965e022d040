// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/regexreplace.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

search::RegexOptions options(const QString &flags)
{
    // The braces follow the field order of RegexOptions: ignore case, every match, multi-line.
    return {flags.contains(u'i'), flags.contains(u'g'), flags.contains(u'm')};
}

} // namespace

class TestRegexReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // flags: i ignore case, g every match, m multi-line.
    void replace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("groups swapped") << u"第12回，第3回"_s << u"第(\\d+)(回)"_s << u"g"_s << u"$2$1"_s << u"回12，回3"_s;
        QTest::newRow("whole match") << u"甲乙"_s << u"乙"_s << u""_s << u"[$&]"_s << u"甲[乙]"_s;
        QTest::newRow("first match only") << u"aXbX"_s << u"x"_s << u"i"_s << u"-"_s << u"a-bX"_s;
        QTest::newRow("every match, case ignored") << u"aXbx"_s << u"x"_s << u"gi"_s << u"-"_s << u"a-b-"_s;
        QTest::newRow("case counts") << u"aXbx"_s << u"x"_s << u"g"_s << u"-"_s << u"aXb-"_s;
        QTest::newRow("dollar sign written twice") << u"甲"_s << u"甲"_s << u""_s << u"$$1"_s << u"$1"_s;
        // The pattern has only one group, so "$2" stays as written, and so does a '$' with nothing
        // after it.
        QTest::newRow("group the pattern lacks stays literal") << u"甲"_s << u"(甲)"_s << u""_s << u"$2$"_s << u"$2$"_s;
        QTest::newRow("group that took no part is empty") << u"b"_s << u"(a)|(b)"_s << u""_s << u"[$1|$2]"_s << u"[|b]"_s;
        // An empty pattern matches at each position between characters, so "甲乙" gets three
        // insertions.
        QTest::newRow("empty pattern walks the text once") << u"甲乙"_s << QString() << u"g"_s << u"-"_s << u"-甲-乙-"_s;
        // "x*" matches empty at 0, 1, 3 and 4, but never between '\r' and '\n'.
        QTest::newRow("empty match never splits a paragraph break") << u"a\r\nb"_s << u"x*"_s << u"g"_s << u"|"_s
                                                                     << u"|a|\r\n|b|"_s;
        QTest::newRow("empty match never splits a surrogate pair") << u"𠀀"_s << QString() << u"g"_s << u"|"_s << u"|𠀀|"_s;
        // In multi-line mode '$' matches before each "\r\n" and at the text's end, never between
        // '\r' and '\n'.
        QTest::newRow("multi-line $ before each paragraph break") << u"甲\r\n乙"_s << u"$"_s << u"gm"_s << u"。"_s
                                                                   << u"甲。\r\n乙。"_s;
        QTest::newRow("multi-line ^ after each paragraph break") << u"甲\r\n乙"_s << u"^"_s << u"gm"_s << u"　"_s
                                                                  << u"　甲\r\n　乙"_s;
        QTest::newRow("without multi-line ^ only at the start") << u"甲\r\n乙"_s << u"^"_s << u"g"_s << u"　"_s
                                                                 << u"　甲\r\n乙"_s;
        // The dot matches neither '\r' nor '\n', so "a." finds nothing.
        QTest::newRow("dot takes no half of a paragraph break") << u"a\r\nb"_s << u"a."_s << u"g"_s << u"-"_s << u"a\r\nb"_s;
        // A lone surrogate, as damaged UTF-16 reads: the text is matched all the same and the
        // surrogate outside the matches is kept.
        const QString lone = QString(QChar(0xDB00));
        QTest::newRow("lone surrogate kept between matches") << u"baa"_s + lone + u"aac"_s << u"a+"_s << u"g"_s << u"Q"_s
                                                              << u"bQ"_s + lone + u"Qc"_s;
        QTest::newRow("lone low surrogate at the end") << u"xa"_s + QChar(0xDC00) << u"a"_s << u"g"_s << u"Q"_s
                                                       << u"xQ"_s + QChar(0xDC00);
        // The dot takes the whole surrogate pair, and $1 copies both of its units. The lone
        // surrogate at the end is kept.
        QTest::newRow("group copies the real text") << u"a𠀀b"_s + lone << u"a(.)b"_s << u""_s << u"<$1>"_s
                                                    << u"<𠀀>"_s + lone;
        // Here the dot matches the lone surrogate, so it is replaced along with the rest of the
        // match.
        QTest::newRow("surrogate inside a match goes with it") << u"a"_s + lone + u"b"_s << u"a.b"_s << u""_s << u"-"_s << u"-"_s;
    }
    void replace()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, flags);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        const search::Pattern p = search::compilePattern(pattern, options(flags));
        // If compiling fails, the failure message shows the pattern's error text.
        QVERIFY2(p.isValid(), qPrintable(p.error));
        QCOMPARE(search::regexReplace(text, p.re, replacement, options(flags).global), expected);
    }

    // Ranges are a start and a length in UTF-16 units. In "甲乙乙丙乙", "乙+" matches at 1 for 2 units
    // and at 4 for 1 unit.
    void matches_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("global");
        QTest::addColumn<QList<search::Range>>("expected");
        QTest::newRow("first only") << u"乙+"_s << false << QList<search::Range>{{1, 2}};
        QTest::newRow("every match") << u"乙+"_s << true << QList<search::Range>{{1, 2}, {4, 1}};
        QTest::newRow("none") << u"丁"_s << true << QList<search::Range>();
    }
    void matches()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, global);
        QFETCH(QList<search::Range>, expected);
        const search::Pattern p = search::compilePattern(pattern, {false, global, false});
        QCOMPARE(search::regexMatches(u"甲乙乙丙乙"_s, p.re, global), expected);
        // The same places in text with a lone surrogate in the middle.
        QCOMPARE(search::regexMatches(u"甲乙乙"_s + QChar(0xD800) + u"乙"_s, p.re, global), expected);
    }

    // errorOffset counts UTF-16 units into the pattern. "(甲" fails at its end, 2, and "*甲" fails
    // at 0.
    void invalidPatternNamesTheError_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("offset");
        QTest::newRow("unclosed group") << u"(甲"_s << 2;
        QTest::newRow("nothing to repeat") << u"*甲"_s << 0;
    }
    void invalidPatternNamesTheError()
    {
        QFETCH(QString, pattern);
        QFETCH(int, offset);
        const search::Pattern p = search::compilePattern(pattern, {});
        QVERIFY(!p.isValid());
        QVERIFY(!p.error.isEmpty());
        QCOMPARE(p.errorOffset, offset);
        // n starts at -1 to prove regexReplace writes 0. With the invalid pattern, the text must
        // come back unchanged.
        qsizetype n = -1;
        QCOMPARE(search::regexReplace(u"(甲"_s, p.re, u"乙"_s, true, &n), u"(甲"_s);
        QCOMPARE(n, 0);
    }
};

QTEST_GUILESS_MAIN(TestRegexReplace)
#include "tst_regexreplace.moc"
