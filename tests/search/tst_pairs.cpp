// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/pairs.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "start+length" for each stretch, so a row shows where the matches lie.
QString describe(const QList<search::Range> &stretches)
{
    QStringList parts;
    for (const search::Range &s : stretches)
        parts << u"%1+%2"_s.arg(s.start).arg(s.length);
    // An empty list joins to an empty string, which compares equal to the QString() expected by
    // the "no opening symbol" row.
    return parts.join(u' ');
}

} // namespace

class TestPairs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // pairSymbol trims surrounding spaces. The rows expect a pair to be usable only when both
    // symbols are non-empty and differ. "  " trims to nothing, so the "closing missing" row fails.
    void symbols_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("usable");
        QTest::newRow("brackets") << u" （"_s << u"） "_s << true;
        QTest::newRow("same symbol") << u"\""_s << u" \""_s << false;
        QTest::newRow("closing missing") << u"《"_s << u"  "_s << false;
    }
    void symbols()
    {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(bool, usable);
        QCOMPARE(search::pairSymbolsUsable(search::pairSymbol(open), search::pairSymbol(close)), usable);
    }

    // mode: f find only, r replace the stretch, k replace keeping the symbols.
    void findPairs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<QChar>("mode");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("maxMatches");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<QString>("stretches");
        QTest::addColumn<bool>("ended");
        QTest::newRow("two bracketed words") << u"（甲）和（乙）"_s << u"（"_s << u"）"_s << QChar(u'f') << QString() << -1
                                             << u"（甲）和（乙）"_s << u"0+3 4+3"_s << true;
        // maxMatches 1 stops after the first stretch with ended false. -1 lets the run go on to
        // the end.
        QTest::newRow("one step stops after a match") << u"（甲）和（乙）"_s << u"（"_s << u"）"_s << QChar(u'f') << QString() << 1
                                                      << u"（甲）和（乙）"_s << u"0+3"_s << false;
        // A stretch runs from the opening symbol through the first character of the closing one.
        // For "<<a>>", ">>" starts at 3, so the stretch is 0+4, "<<a>".
        QTest::newRow("two-character closing ends at its first character")
            << u"<<a>>b"_s << u"<<"_s << u">>"_s << QChar(u'f') << QString() << -1 << u"<<a>>b"_s << u"0+4"_s << true;
        QTest::newRow("no closing symbol runs to the end")
            << u"a（bc"_s << u"（"_s << u"）"_s << QChar(u'f') << QString() << -1 << u"a（bc"_s << u"1+3"_s << true;
        // The first ')' closes the first '(', so the stretch is "((a)". The remaining ')' has no
        // opening and is left alone.
        QTest::newRow("nested pairs are not balanced")
            << u"((a))"_s << u"("_s << u")"_s << QChar(u'f') << QString() << -1 << u"((a))"_s << u"0+4"_s << true;
        // The closing "(" is found at the opening's own first character, index 0, so the stretch
        // is one character long.
        QTest::newRow("closing symbol a prefix of the opening one")
            << u"(("_s << u"(("_s << u"("_s << QChar(u'f') << QString() << -1 << u"(("_s << u"0+1"_s << true;
        QTest::newRow("keeping symbols replaces what lies between")
            << u"【旧】【】"_s << u"【"_s << u"】"_s << QChar(u'k') << u"新"_s << -1 << u"【新】【新】"_s << u"0+3 3+3"_s << true;
        // Keeping the symbols keeps the stretch's first and last characters, here '<' and the
        // first '>', around the replacement. That turns "<<a>" into "<X>", followed by the last
        // '>'.
        QTest::newRow("keeping a two-character opening keeps its first character")
            << u"<<a>>"_s << u"<<"_s << u">>"_s << QChar(u'k') << u"X"_s << -1 << u"<X>>"_s << u"0+3"_s << true;
        // Stretches are reported in the changed text. Each deleted note leaves a zero-length
        // stretch at 1 and at 2.
        QTest::newRow("replacing the stretch drops the symbols")
            << u"甲（注）乙（注）"_s << u"（"_s << u"）"_s << QChar(u'r') << QString() << -1 << u"甲乙"_s << u"1+0 2+0"_s << true;
        // The search goes on after the inserted "(x", so the '(' it holds is not taken as a new
        // opening.
        QTest::newRow("replacement holding the opening symbol")
            << u"(a)(b)"_s << u"("_s << u")"_s << QChar(u'r') << u"(x"_s << -1 << u"(x(x"_s << u"0+2 2+2"_s << true;
        QTest::newRow("kept replacement holding both symbols")
            << u"[a]"_s << u"["_s << u"]"_s << QChar(u'k') << u"]x["_s << -1 << u"[]x[]"_s << u"0+5"_s << true;
        QTest::newRow("no opening symbol") << u"甲乙"_s << u"（"_s << u"）"_s << QChar(u'f') << QString() << -1 << u"甲乙"_s
                                           << QString() << true;
    }
    void findPairs()
    {
        QFETCH(QString, text);
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(QChar, mode);
        QFETCH(QString, replacement);
        QFETCH(int, maxMatches);
        QFETCH(QString, expectedText);
        QFETCH(QString, stretches);
        QFETCH(bool, ended);
        // Mode 'f' sets neither flag, 'r' sets only the replace flag, and 'k' sets both.
        const search::PairOptions options{open, close, mode != u'f', mode == u'k', replacement};
        const search::PairRun run = search::findPairs(text, 0, options, maxMatches);
        QCOMPARE(run.text, expectedText);
        QCOMPARE(describe(run.stretches), stretches);
        QCOMPARE(run.ended, ended);
        // Going on from where the run stopped finds what is left, and nothing more.
        const search::PairRun rest = search::findPairs(run.text, run.next, options);
        QVERIFY(rest.ended);
        if (ended)
            QVERIFY(rest.stretches.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPairs)
#include "tst_pairs.moc"
