// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/idioms.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test cases for the idiom dictionary: splitting the file into entries, formatting an entry,
// prefix search and counter texts.
class TestIdioms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entries_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        // CR LF, a lone CR and a lone LF each end a line, and the final line break leaves no empty
        // entry.
        QTest::newRow("CR LF, CR and LF all end a line") << u"甲乙丙丁1a\r\n戊己庚辛\r壬癸子丑\n"_s
                                                          << QStringList{u"甲乙丙丁1a"_s, u"戊己庚辛"_s, u"壬癸子丑"_s};
        QTest::newRow("empty lines skipped") << u"\r\n甲乙丙丁\r\n\r\n\r\n戊己庚辛"_s << QStringList{u"甲乙丙丁"_s, u"戊己庚辛"_s};
        // A leading U+FEFF byte-order mark is removed from the first entry.
        QTest::newRow("byte-order mark dropped") << u"\uFEFF甲乙丙丁"_s << QStringList{u"甲乙丙丁"_s};
        QTest::newRow("empty file") << QString() << QStringList{};
        // A lone surrogate is kept in its line as it is, not dropped.
        QTest::newRow("lone surrogate in a line") << u"甲乙\r\n"_s + QChar(0xDB00) + u"丙\r\n丁"_s
                                                  << QStringList{u"甲乙"_s, QChar(0xDB00) + u"丙"_s, u"丁"_s};
    }
    void entries()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        QCOMPARE(reference::idiomEntries(file), expected);
    }

    void display_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected");
        // After the idiom, digit 1 starts the pinyin and 2 the meaning; labelled fields are joined
        // by a blank line.
        QTest::newRow("pinyin and meaning")
            << u"一举两得1yī jǔ liǎng dé2做一件事得到两方面的好处"_s
            << u"成语：一举两得\r\n\r\n拼音：yī jǔ liǎng dé\r\n\r\n释义：做一件事得到两方面的好处"_s;
        // Digits 3 and 4 start the source and the example, giving five labelled fields.
        QTest::newRow("all four fields") << u"甲1p2m3s4e"_s
                                         << u"成语：甲\r\n\r\n拼音：p\r\n\r\n释义：m\r\n\r\n出处：s\r\n\r\n示例：e"_s;
        // Any marking digit is a mark, so a year written in ASCII digits falls apart into labels.
        QTest::newRow("year inside a source") << u"甲3书成于1998年"_s
                                              << u"成语：甲\r\n\r\n出处：书成于\r\n\r\n拼音：998年"_s;
        // In 2143, each digit opens a new field in turn, so the fields between digits come out
        // empty and the last field starts again with the source label.
        QTest::newRow("every mark digit in a year") << u"甲3作于2143年"_s
                                                    << u"成语：甲\r\n\r\n出处：作于\r\n\r\n释义：\r\n\r\n拼音：\r\n\r\n示例：\r\n\r\n出处：年"_s;
        // With no mark digit the whole entry is the idiom.
        QTest::newRow("no marks") << u"画蛇添足"_s << u"成语：画蛇添足"_s;
    }
    void display()
    {
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        QCOMPARE(reference::idiomDisplay(entry), expected);
    }

    void prefixSearch_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("index");
        // An empty prefix selects the first entry.
        QTest::newRow("empty box: the first entry") << QString() << 0;
        // The index of the first entry that begins with the prefix is returned, so 一 finds 一心一意 at
        // 1.
        QTest::newRow("one character") << u"一"_s << 1;
        QTest::newRow("two characters") << u"一举"_s << 2;
        QTest::newRow("three characters") << u"一举两"_s << 3;
        // abc finds ABC成语 because letter case is ignored.
        QTest::newRow("letter case aside") << u"abc"_s << 4;
        // 举 occurs in entries but begins none, so nothing is found and the index is −1.
        QTest::newRow("nothing begins so") << u"举"_s << -1;
        QTest::newRow("inside is no beginning") << u"两得"_s << -1;
    }
    void prefixSearch()
    {
        const QStringList entries{u"画蛇添足"_s, u"一心一意"_s, u"一举成名"_s, u"一举两得"_s, u"ABC成语"_s};
        QFETCH(QString, prefix);
        QFETCH(int, index);
        QCOMPARE(reference::idiomPrefixIndex(entries, prefix), index);
    }

    void counters()
    {
        QCOMPARE(reference::idiomCountText(3000), u"共有成语3000条"_s);
        // The current index 0 is shown as entry 1.
        QCOMPARE(reference::idiomPositionText(3000, 0), u"共有成语3000条,当前条为第1条"_s);
    }

};

QTEST_GUILESS_MAIN(TestIdioms)
#include "tst_idioms.moc"
