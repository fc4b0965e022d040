// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/idioms.h"
#include "reference/proofing.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Reads a shipped data file from the source tree as UTF-8. qFatal ends the whole run when the file
// can't be opened, because every test below needs it.
QString shipped(const char *name)
{
    QFile f(QStringLiteral(QUILLET_DATA_SOURCE "/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", name);
    return QString::fromUtf8(f.readAll());
}

} // namespace

// Every entry must survive the window's field splitting: a stray ASCII digit in a field would tear it
// into labels, and a duplicate would be found in place of the later one.
class TestShippedData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void idioms()
    {
        // An entry is four Han characters, "1", then four lowercase pinyin syllables (tone-marked
        // vowels allowed) separated by single spaces. Next come "2" and a field free of ASCII
        // digits, then optional "3" and "4" fields, each also digit-free. Capture 1, the idiom
        // itself, is the key used to catch duplicates.
        static const QRegularExpression kEntry(
            uR"(^(\p{Han}{4})1([a-zāáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜü]+(?: [a-zāáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜü]+){3})2([^0-9]+?)(?:3([^0-9]+?))?(?:4([^0-9]+))?$)"_s);
        const QStringList entries = reference::idiomEntries(shipped("chenyu.txt"));
        // On failure the count is printed, so a cut-short file shows how many entries were
        // actually read.
        QVERIFY2(entries.size() >= 1000, qPrintable(QString::number(entries.size())));
        QSet<QString> idioms;
        for (const QString &e : entries) {
            const QRegularExpressionMatch m = kEntry.match(e);
            // The failing entry is printed whole, so a stray digit or a malformed pinyin syllable
            // can be found in the file.
            QVERIFY2(m.hasMatch(), qPrintable(e));
            QVERIFY2(!idioms.contains(m.captured(1)), qPrintable(u"twice: "_s + m.captured(1)));
            idioms.insert(m.captured(1));
        }
    }

    void proofingDictionary()
    {
        const QList<reference::ProofEntry> entries = reference::proofEntries(shipped("chinese.dic"));
        QVERIFY2(entries.size() >= 100, qPrintable(QString::number(entries.size())));
        QSet<QString> words;
        for (const reference::ProofEntry &e : entries) {
            // Each entry needs a word and at least one suggestion. A suggestion equal to the word
            // itself is refused, since replacing the word with it would change nothing. The
            // failing source line is printed.
            QVERIFY2(!e.word.isEmpty() && !e.suggestions.isEmpty(), qPrintable(e.line));
            QVERIFY2(!e.suggestions.contains(e.word), qPrintable(e.line));
            QVERIFY2(!words.contains(e.word), qPrintable(u"twice: "_s + e.word));
            words.insert(e.word);
        }
    }

    // Right text stays right: no entry may match inside a correct word or across two correct ones.
    void proofingLeavesCorrectTextAlone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("既 then 使人") << u"这个结果既使人满意，又让人放心。"_s;
        QTest::newRow("消烟除尘") << u"工厂装了消烟除尘设备。"_s;
        QTest::newRow("坐谈 is a word") << u"他们坐谈了一个下午。"_s;
        QTest::newRow("平安 then 祥和") << u"祝大家平安祥和。"_s;
        QTest::newRow("被迫 then 不得") << u"他被迫不得以低价出售房子。"_s;
        QTest::newRow("委屈 then 求全家") << u"他受了委屈求全家人原谅。"_s;
        QTest::newRow("出奇 then 不意外") << u"效果出奇不意外。"_s;
        QTest::newRow("好 then 象") << u"动物园里最好象馆。"_s;
        QTest::newRow("部 then 份") << u"每部份量不同。"_s;
        QTest::newRow("家 then 俱全") << u"一家俱全。"_s;
    }
    // Each row is correct text in which a dictionary word appears only across word boundaries.
    // Automatic proofreading must return the text unchanged. The dictionary is loaded again for
    // every row.
    void proofingLeavesCorrectTextAlone()
    {
        QFETCH(QString, text);
        const QList<reference::ProofEntry> entries = reference::proofEntries(shipped("chinese.dic"));
        QCOMPARE(reference::proofreadAutomatically(text, entries), text);
    }
};

QTEST_GUILESS_MAIN(TestShippedData)
#include "tst_shippeddata.moc"
