// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/paragraphdiff.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace document;

// paragraphDiff turns two texts into a list of TextEdit replacements, each with pos, removed and
// inserted; check applies every rule to both the fixed rows and the random texts.
class TestParagraphDiff : public QObject
{
    Q_OBJECT

    // Every property a caller relies on: ascending, apart, never inside a CR LF or a surrogate pair,
    // and applying the edits in one pass or one at a time from the last gives the new text.
    static void check(const QString &before, const QString &after, const QList<TextEdit> &edits)
    {
        qsizetype end = 0;
        for (const TextEdit &e : edits) {
            // end is where the previous removal stopped, so edits come in ascending order and may
            // touch but not overlap.
            QVERIFY(e.pos >= end);
            // An edit that would change nothing is not allowed.
            QVERIFY(e.removed != e.inserted);
            QCOMPARE(QStringView(before).sliced(e.pos, e.removed.size()), e.removed);
            // Both ends of each removal are tested, only strictly inside the text: a cut must not
            // fall between CR and LF nor just before a low surrogate, which would split a pair.
            for (const qsizetype cut : {qsizetype(e.pos), e.pos + e.removed.size()}) {
                if (cut > 0 && cut < before.size()) {
                    QVERIFY(!(before[cut - 1] == u'\r' && before[cut] == u'\n'));
                    QVERIFY(!before[cut].isLowSurrogate());
                }
            }
            end = e.pos + e.removed.size();
        }
        QCOMPARE(appliedAscending(before, edits), after);
        QString step = before;
        // Going from the last edit back keeps each earlier position valid, since a replacement
        // only shifts the text after it.
        for (auto it = edits.crbegin(); it != edits.crend(); ++it)
            step.replace(it->pos, it->removed.size(), it->inserted);
        QCOMPARE(step, after);
        // As an undo step records them (the last first), and taken back.
        UndoStep recorded;
        recorded.edits = QList<TextEdit>(edits.crbegin(), edits.crend());
        // ascendingPatch must turn that last-first list back into one ascending pass, and the
        // inverse of the step into one that restores the old text.
        const std::optional<QList<TextEdit>> forward = ascendingPatch(recorded.edits);
        QVERIFY(forward);
        QCOMPARE(appliedAscending(before, *forward), after);
        const std::optional<QList<TextEdit>> back = ascendingPatch(inverted(recorded).edits);
        QVERIFY(back);
        QCOMPARE(appliedAscending(after, *back), before);
    }

private Q_SLOTS:
    void diff_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // How many replacements at most: what a whole-text command must not exceed.
        QTest::addColumn<int>("most");
        QTest::addColumn<qsizetype>("changed"); // characters removed and inserted, at most

        QTest::newRow("same") << u"甲\r\n乙"_s << u"甲\r\n乙"_s << 0 << qsizetype(0);
        // Three redundant CR LF pairs go, two characters each, giving the six.
        QTest::newRow("blank lines go") << u"甲\r\n\r\n乙\r\n\r\n\r\n丙\r\n"_s << u"甲\r\n乙\r\n丙\r\n"_s << 3 << qsizetype(6);
        QTest::newRow("blank lines come") << u"甲\r\n乙\r\n丙"_s << u"甲\r\n\r\n乙\r\n\r\n丙"_s << 2 << qsizetype(4);
        QTest::newRow("last paragraph goes") << u"甲\r\n乙\r\n丙"_s << u"甲\r\n乙"_s << 1 << qsizetype(3);
        QTest::newRow("paragraph added at the end") << u"甲\r\n乙"_s << u"甲\r\n乙\r\n丙"_s << 1 << qsizetype(3);
        QTest::newRow("first paragraph goes") << u"甲\r\n乙\r\n丙"_s << u"乙\r\n丙"_s << 1 << qsizetype(3);
        QTest::newRow("one character in the middle") << u"甲乙丙\r\n丁戊\r\n己"_s << u"甲乙丙\r\n丁X\r\n己"_s << 1 << qsizetype(2);
        // 甲 CR LF leaves the start and CR LF 甲 arrives at the end: two edits of three characters
        // each.
        QTest::newRow("moved paragraph") << u"甲\r\n乙\r\n丙\r\n丁"_s << u"乙\r\n丙\r\n丁\r\n甲"_s << 2 << qsizetype(6);
        // One replacement of the whole text: four removed and eight inserted make twelve.
        QTest::newRow("everything differs") << u"甲\r\n乙"_s << u"丙\r\n丁\r\n戊"_s << 1 << qsizetype(12);
        QTest::newRow("to empty") << u"甲\r\n乙"_s << QString() << 1 << qsizetype(4);
        QTest::newRow("from empty") << QString() << u"甲\r\n乙"_s << 1 << qsizetype(4);
        QTest::newRow("only breaks") << u"\r\n\r\n\r\n"_s << u"\r\n"_s << 1 << qsizetype(4);
        // The two characters after the break are two UTF-16 units each and differ only in their
        // low halves, yet the edit takes the whole pair: two removed, two inserted.
        QTest::newRow("surrogate pair differs in its low half") << u"𠀀\r\n𠀁"_s << u"𠀀\r\n𠀂"_s << 1 << qsizetype(4);
        QTest::newRow("repeated paragraphs, blank lines go") << u"甲\r\n\r\n乙\r\n\r\n甲\r\n\r\n乙"_s << u"甲\r\n乙\r\n甲\r\n乙"_s << 3 << qsizetype(6);
        QTest::newRow("repeated paragraphs, one changes") << u"甲\r\n乙\r\n甲\r\n乙\r\n甲"_s << u"甲\r\n乙\r\n甲\r\n丙\r\n甲"_s << 1 << qsizetype(2);
        // \v is a single character replacing the two of CR LF, so three at most.
        QTest::newRow("break becomes a line break") << u"甲\r\n乙"_s << u"甲\v乙"_s << 1 << qsizetype(3);
    }
    void diff()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, most);
        QFETCH(qsizetype, changed);
        const QList<TextEdit> edits = paragraphDiff(before, after);
        check(before, after, edits);
        QVERIFY2(edits.size() <= most, qPrintable(QString::number(edits.size())));
        qsizetype total = 0;
        for (const TextEdit &e : edits)
            total += e.removed.size() + e.inserted.size();
        QVERIFY2(total <= changed, qPrintable(QString::number(total)));
    }

    // Texts of a few kinds of paragraph, with lines dropped, doubled, changed and added at random.
    void patchRefusesCrossedEdits()
    {
        // The second replacement reaches into the text the first inserted.
        const QList<TextEdit> crossed{TextEdit{2, u"ab"_s, u"xyz"_s}, TextEdit{3, u"yz"_s, u"q"_s}};
        // ascendingPatch gives no value, rather than a reordered list, when one edit falls inside
        // text that another inserted.
        QVERIFY(!ascendingPatch(crossed));
    }

    void randomEdits()
    {
        // A fixed seed draws the same 400 texts on every run, so a failure reproduces.
        QRandomGenerator random(20261213);
        const QStringList pieces{u""_s, u"　"_s, u"第一回"_s, u"甲乙"_s, u"𠀀"_s, u"x"_s, u"\v"_s};
        for (int round = 0; round < 400; ++round) {
            QStringList before;
            // From zero to eleven paragraphs, so empty texts are covered too.
            const int n = int(random.bounded(12));
            for (int k = 0; k < n; ++k)
                before.append(random.bounded(3) == 0 ? pieces[random.bounded(pieces.size())]
                                                     : u"段%1"_s.arg(random.bounded(1000)));
            QStringList after;
            for (const QString &p : before) {
                // Each paragraph is dropped, doubled, extended with a piece, preceded by a piece,
                // or kept; keeping covers cases 4 and 5, so it is twice as likely.
                switch (random.bounded(6)) {
                case 0: break;
                case 1: after << p << p; break;
                case 2: after << p + pieces[random.bounded(pieces.size())]; break;
                case 3: after << pieces[random.bounded(pieces.size())] << p; break;
                default: after << p;
                }
            }
            const QString b = before.join(u"\r\n"_s);
            const QString a = after.join(u"\r\n"_s);
            check(b, a, paragraphDiff(b, a));
            // QVERIFY and QCOMPARE inside check return only from check, so the loop asks whether
            // the test has failed and stops, printing both texts with CR LF shown as |.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(u"%1 -> %2"_s.arg(b, a).replace(u"\r\n"_s, u"|"_s)));
        }
    }
};

QTEST_GUILESS_MAIN(TestParagraphDiff)
#include "tst_paragraphdiff.moc"
