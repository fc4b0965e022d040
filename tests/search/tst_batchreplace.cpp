// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/batchreplace.h"

#include "document/mtextutf.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Pairs = QList<search::ReplacementPair>;

class TestBatchReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a raw entry line and the pairs expected from it. The rows expect one pair for
    // each bar, split at that bar. For "A | B | C", the first bar gives "A" and "B | C", and the
    // second gives "A | B" and "C". Only ASCII spaces beside the bar are trimmed. A bar at the end
    // gives a pair whose replacement is a null string, so matches are deleted. A bar at the start
    // leaves nothing to search for, so no pair comes back.
    void pairsOfEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<Pairs>("expected");
        // The entry is built with pairEntry, so this row keeps working whatever form the window
        // writes, and parsing must give back exactly that one pair.
        QTest::newRow("pair as the window adds it") << search::pairEntry(u"甲"_s, u"乙"_s) << Pairs{{u"甲"_s, u"乙"_s}};
        QTest::newRow("every bar splits, in order")
            << u"A | B | C"_s << Pairs{{u"A"_s, u"B | C"_s}, {u"A | B"_s, u"C"_s}};
        QTest::newRow("ending bar deletes") << u"的的 |"_s << Pairs{{u"的的"_s, QString()}};
        QTest::newRow("beginning bar finds nothing") << u"| 甲"_s << Pairs();
        QTest::newRow("no bar") << u"甲乙"_s << Pairs();
        // U+3000, the ideographic space, is not ASCII, so it stays on both sides. Only the plain
        // space after the closing U+3000 is trimmed away.
        QTest::newRow("only ASCII spaces are trimmed") << u"\u3000甲 | 乙\u3000 "_s << Pairs{{u"\u3000甲"_s, u"乙\u3000"_s}};
    }
    void pairsOfEntry()
    {
        QFETCH(QString, entry);
        QFETCH(Pairs, expected);
        QCOMPARE(search::pairsOfEntry(entry), expected);
    }

    // Entries run in list order, and each of their pairs works on the text the earlier ones
    // produced.
    void applyEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("expected");
        // "甲|乙" turns "甲乙" into "乙乙", and only then does "乙乙|丙" find its match, giving "丙".
        QTest::newRow("a later pair sees what an earlier one made") << u"甲乙"_s << QStringList{u"甲|乙"_s, u"乙乙|丙"_s} << u"丙"_s;
        QTest::newRow("letter case ignored") << u"Tea TEA tea"_s << QStringList{u"tea | 茶"_s} << u"茶 茶 茶"_s;
        // The entry splits into ("A" → "B|C") and ("A|B" → "C"). The first turns "A|B A" into
        // "B|C|B B|C". That text no longer holds "A|B", so the second pair changes nothing.
        QTest::newRow("three texts, two replacements") << u"A|B A"_s << QStringList{u"A|B|C"_s} << u"B|C|B B|C"_s;
        QTest::newRow("entries without a bar do nothing") << u"甲"_s << QStringList{u"甲乙"_s, u"|甲"_s} << u"甲"_s;
        QTest::newRow("no entries") << u"甲"_s << QStringList() << u"甲"_s;
    }
    void applyEntries()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QFETCH(QString, expected);
        QCOMPARE(search::applyEntries(text, entries), expected);
    }

    // Bytes are decoded by their mark: FF FE gives UTF-16, and no mark is read as GB18030 or UTF-8
    // as the rows show. Lines may end in CRLF, LF or CR. Blank lines are dropped, and lines
    // without a bar are returned as they are.
    void parseListFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        const QStringList both{u"甲|乙"_s, u"丙 | 丁"_s};
        QTest::newRow("GBK without a mark, blank line skipped")
            << document::encodeGb18030(u"甲|乙\r\n\r\n丙 | 丁\r\n"_s) << both;
        QByteArray utf16("\xFF\xFE");
        const QString text = u"甲|乙\n丙 | 丁"_s;
        // Each UTF-16 unit is two bytes, so size() * 2 copies the whole text after the FF FE mark.
        utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QTest::newRow("UTF-16 with a mark, LF ends") << utf16 << both;
        QTest::newRow("UTF-8 with CR ends, line without a bar kept")
            << u"甲|乙\r无竖线\r丙 | 丁"_s.toUtf8() << QStringList{u"甲|乙"_s, u"无竖线"_s, u"丙 | 丁"_s};
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QByteArray damaged("\xFF\xFE");
        // 0xDB00 is a high surrogate followed by '|' rather than a low surrogate. The row expects
        // decoding to keep it as it is, not to drop or replace it.
        const QString withLone = u"甲|乙\r\n"_s + QChar(0xDB00) + u"|丙\r\n丁|戊"_s;
        damaged.append(reinterpret_cast<const char *>(withLone.utf16()), withLone.size() * 2);
        QTest::newRow("UTF-16 holding a lone surrogate")
            << damaged << QStringList{u"甲|乙"_s, QString(QChar(0xDB00)) + u"|丙"_s, u"丁|戊"_s};
    }
    void parseListFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QCOMPARE(search::parseListFile(bytes), expected);
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestBatchReplace)
#include "tst_batchreplace.moc"
