// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/proofing.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Three entries; the second has two suggestions, the last none.
const QString kDictionary = u"再接再励/再接再厉\r\n\r\n迫不急待/迫不及待/急不可待\nabc/xyz\r\n按步就班\r\n"_s;

} // namespace

class TestProofing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entries()
    {
        const QList<reference::ProofEntry> e = reference::proofEntries(kDictionary);
        QCOMPARE(e.size(), 4);
        QCOMPARE(e[1].word, u"迫不急待"_s);
        QCOMPARE(e[1].suggestions, (QStringList{u"迫不及待"_s, u"急不可待"_s}));
        QCOMPARE(e[3].suggestions, QStringList{});
        QCOMPARE(e[3].line, u"按步就班"_s);
    }

    void ignoreOnce()
    {
        // Occurrences at the very start and right after one another are each visited once.
        const QString text = u"再接再励再接再励，又再接再励"_s;
        reference::ProofingWalk walk(reference::proofEntries(kDictionary));
        reference::ProofingWalk::Step s = walk.begin(text);
        QCOMPARE(s.selStart, 0);
        QCOMPARE(s.selLength, 4);
        s = walk.ignoreOnce(text);
        QCOMPARE(s.selStart, 4);
        s = walk.ignoreOnce(text);
        QCOMPARE(s.selStart, 10);
        s = walk.ignoreOnce(text); // nothing else from the dictionary: the end
        QCOMPARE(s.selStart, -1);
        QVERIFY(s.finished);
        QCOMPARE(walk.endMessage(), u"词语校对结束!共找到1组可疑词语，并替换掉0处  "_s);
    }

    void change()
    {
        QString text = u"ABC迫不急待迫不急待abc"_s;
        reference::ProofingWalk walk(reference::proofEntries(kDictionary));
        reference::ProofingWalk::Step s = walk.begin(text);
        QCOMPARE(walk.word(), u"迫不急待"_s);
        QCOMPARE(s.selStart, 3);
        // The second suggestion, as chosen in the list.
        s = walk.change(text, s.selStart, s.selLength, u"急不可待"_s);
        text = s.newText.value();
        QCOMPARE(text, u"ABC急不可待迫不急待abc"_s);
        QCOMPARE(s.selStart, 7); // the occurrence right after the new text
        s = walk.change(text, s.selStart, s.selLength, walk.suggestions().first());
        text = s.newText.value();
        QCOMPARE(text, u"ABC急不可待迫不及待abc"_s);
        // Letter case aside: the next entry is found at the start.
        QCOMPARE(walk.word(), u"abc"_s);
        QCOMPARE(s.selStart, 0);
        QCOMPARE(walk.replacedCount(), 2);
    }

    void changeAll()
    {
        const QString text = u"迫不急待，迫不急待；abc"_s;
        reference::ProofingWalk walk(reference::proofEntries(kDictionary));
        walk.begin(text);
        const reference::ProofingWalk::Step s = walk.changeAll(text);
        QCOMPARE(s.newText.value(), u"迫不及待，迫不及待；abc"_s);
        QCOMPARE(walk.word(), u"abc"_s);
        QCOMPARE(s.selStart, 10);
        QCOMPARE(walk.replacedCount(), 2);
    }

    void entryWithoutSuggestionIsNeverDeleted()
    {
        const QString text = u"按步就班，按步就班"_s;
        reference::ProofingWalk all(reference::proofEntries(kDictionary));
        QCOMPARE(all.begin(text).selStart, 0);
        QCOMPARE(all.word(), u"按步就班"_s);
        QVERIFY(!all.changeAll(text).newText);
        reference::ProofingWalk automatic(reference::proofEntries(kDictionary));
        automatic.begin(text);
        QVERIFY(!automatic.changeAutomatically(text).newText);
    }

    void automatic_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every later entry by its first suggestion")
            << u"再接再励！迫不急待。ABC abc"_s << u"再接再厉！迫不及待。xyz xyz"_s;
        QTest::newRow("nothing to change") << u"一切正常"_s << u"一切正常"_s;
    }
    void automatic()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(reference::proofreadAutomatically(text, reference::proofEntries(kDictionary)), expected);
    }

    // Entries whose replacements hold the words of later ones would grow the text entry after entry
    // (64 doublings here); an entry that would make it more than twice as long is left out.
    void automaticGrowthIsBounded()
    {
        QString dictionary = u"甲/乙\r\n"_s;
        for (int i = 0; i < 64; ++i)
            dictionary += u"x/xx\r\n"_s;
        const QString text = u"甲 x"_s;
        const QString out = reference::proofreadAutomatically(text, reference::proofEntries(dictionary));
        QVERIFY(out.startsWith(u"乙 xx"_s));
        QVERIFY(out.size() <= 2 * text.size() + (1 << 20));
    }

    void endMessage()
    {
        const QList<reference::ProofEntry> entries = reference::proofEntries(u"甲/乙\r\n丙/丁\r\n"_s);
        // Nothing found: the message at once, the bar at its end.
        reference::ProofingWalk none(entries);
        QVERIFY(none.begin(u"无"_s).finished);
        QCOMPARE(none.progress(), 1);
        // The last entry found: handled, the walk ends without the message.
        reference::ProofingWalk last(entries);
        QCOMPARE(last.begin(u"丙"_s).selStart, 0);
        QVERIFY(!last.ignoreAll(u"丙"_s).finished);
    }
};

QTEST_GUILESS_MAIN(TestProofing)
#include "tst_proofing.moc"
