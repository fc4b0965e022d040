// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/idioms.h"
#include "reference/proofing.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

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
        static const QRegularExpression kEntry(
            uR"(^(\p{Han}{4})1([a-zāáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜü]+(?: [a-zāáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜü]+){3})2([^0-9]+?)(?:3([^0-9]+?))?(?:4([^0-9]+))?$)"_s);
        const QStringList entries = reference::idiomEntries(shipped("chenyu.txt"));
        QVERIFY2(entries.size() >= 1000, qPrintable(QString::number(entries.size())));
        QSet<QString> idioms;
        for (const QString &e : entries) {
            const QRegularExpressionMatch m = kEntry.match(e);
            QVERIFY2(m.hasMatch(), qPrintable(e));
            QVERIFY2(!idioms.contains(m.captured(1)), qPrintable(u"twice: "_s + m.captured(1)));
            idioms.insert(m.captured(1));
        }
    }

    void proofingDictionary()
    {
        const QList<reference::ProofEntry> entries = reference::proofEntries(shipped("chinese.dic"));
        QVERIFY2(entries.size() >= 300, qPrintable(QString::number(entries.size())));
        QSet<QString> words;
        for (const reference::ProofEntry &e : entries) {
            QVERIFY2(!e.word.isEmpty() && !e.suggestions.isEmpty(), qPrintable(e.line));
            QVERIFY2(!e.suggestions.contains(e.word), qPrintable(e.line));
            QVERIFY2(!words.contains(e.word), qPrintable(u"twice: "_s + e.word));
            words.insert(e.word);
        }
    }
};

QTEST_GUILESS_MAIN(TestShippedData)
#include "tst_shippeddata.moc"
