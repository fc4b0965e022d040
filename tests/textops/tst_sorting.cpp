// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/sorting.h"

#include <QCollator>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QTest>

#include "fixtures.h"

using namespace Qt::StringLiterals;
using textops::SortOrder;

// Declaring the metatype lets SortOrder be a QTest data column, since columns are stored as
// QVariant.
Q_DECLARE_METATYPE(textops::SortOrder)

class TestSorting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SortOrder>("order");
        QTest::addColumn<bool>("dropRepeats");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        const auto up = SortOrder::Ascending, down = SortOrder::Descending;
        // With no separator the items are lines, and every output line ends in CRLF, including the
        // last.
        QTest::newRow("lines gain a final break") << u"b\r\na\r\nc"_s << up << false << QString() << u"a\r\nb\r\nc\r\n"_s;
        QTest::newRow("descending") << u"b\r\na\r\nc\r\n"_s << down << false << QString() << u"c\r\nb\r\na\r\n"_s;
        // The repeat filter works in input order. A line is dropped when an earlier kept line
        // begins with it, so "abc" is kept and then "ab" is dropped.
        QTest::newRow("repeat begins a kept line") << u"abc\r\nab"_s << up << true << QString() << u"abc\r\n"_s;
        QTest::newRow("longer line after its prefix stays") << u"ab\r\nabc"_s << up << true << QString() << u"ab\r\nabc\r\n"_s;
        // Matching ignores case: "Abc" is kept, "ab" begins it, and "ABC" equals it, so both are
        // dropped.
        QTest::newRow("repeat ignores case") << u"Abc\r\nab\r\nABC"_s << up << true << QString() << u"Abc\r\n"_s;
        QTest::newRow("repeats kept without the filter") << u"b\r\nb"_s << up << false << QString() << u"b\r\nb\r\n"_s;
        // With a separator, the items are joined by it with no trailing separator.
        QTest::newRow("by symbol") << u"c|a|b"_s << up << false << u"|"_s << u"a|b|c"_s;
        // The empty item after the final separator is dropped.
        QTest::newRow("by symbol, final separator") << u"c|a|"_s << up << false << u"|"_s << u"a|c"_s;
        // Line breaks inside an item are kept: sorting by "、" moves "a" in front of "b\r\nx".
        QTest::newRow("by symbol keeps line breaks in items") << u"b\r\nx、a"_s << up << false << u"、"_s << u"a、b\r\nx"_s;
        // A separator of two characters leaves the text exactly as given.
        QTest::newRow("two-character separator completes nothing") << u"c||a"_s << up << false << u"||"_s << u"c||a"_s;
        // The piece after the final CRLF is not an item. The two blank lines sort in front of the
        // letters.
        QTest::newRow("one empty line dropped, others on top")
            << u"b\r\n\r\n\r\na\r\n"_s << up << false << QString() << u"\r\n\r\na\r\nb\r\n"_s;
        // In pinyin order 安 (an) comes before 李 (li), 王 (wang) and 张 (zhang).
        QTest::newRow("Chinese in pinyin order") << u"张\r\n李\r\n王\r\n安"_s << up << false << QString() << u"安\r\n李\r\n王\r\n张\r\n"_s;
        // "A" and "a" compare equal and keep their input order, as do "b" and "B".
        QTest::newRow("case ignored, equal items keep order")
            << u"b\r\nA\r\na\r\nB"_s << up << false << QString() << u"A\r\na\r\nb\r\nB\r\n"_s;
        QTest::newRow("nothing selected") << QString() << up << false << QString() << QString();
        // LF line ends come out as CRLF.
        QTest::newRow("LF line ends of a file") << u"b\na\n"_s << up << false << QString() << u"a\r\nb\r\n"_s;
    }
    void sortText()
    {
        QFETCH(QString, text);
        QFETCH(SortOrder, order);
        QFETCH(bool, dropRepeats);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QCOMPARE(textops::sortText(text, {order, dropRepeats, separator}), expected);
    }

    // Long lists are sorted in shares on several threads; the order must be the one a single stable
    // sort by the collator gives, items that differ only in case keeping the order they came in.
    void longListsSortAsOneStableSort_data()
    {
        QTest::addColumn<QStringList>("items");
        // The empty string and an item that begins with a digit are included on purpose.
        const QString words[] = {u"apple"_s, u"中文"_s, u"zebra"_s, u"北京"_s, u"Äpfel"_s, u"10 个"_s, u""_s, u"阿姨 b"_s};
        QStringList cases, mixed;
        // cases cycles each word as written, all upper case and capitalised, giving many items
        // that differ only in case. In mixed, 7919 is a prime that does not divide 60000, so
        // i*7919 % 60000 visits every number once in scattered order (i=8 gives 63352 % 60000 =
        // 3352).
        for (int i = 0; i < 60000; ++i) {
            const QString &w = words[i % 8];
            cases.append((i / 8) % 3 == 0 ? w : (i / 8) % 3 == 1 ? w.toUpper() : w.left(1).toUpper() + w.mid(1));
            mixed.append(w + QString::number(i * 7919 % 60000) + (i % 5 == 0 ? u" Ba"_s : u" 字"_s));
        }
        QTest::newRow("case-only differences") << cases;
        QTest::newRow("mixed chinese and ascii") << mixed;
        // Clauses of a novel: long shared beginnings, punctuation, repeats, Latin words in front.
        QStringList clauses;
        // The chapter is split on Chinese punctuation and line breaks. Every third clause gets a
        // "Line<n> " prefix, with n the clause count mod 97.
        const QString novel = QString::fromUtf8(test::fixtureBytes(u"text/hongloumeng-ch01.utf8.txt"_s));
        for (const QString &c : novel.split(QRegularExpression(u"[，。！？；：\r\n]"_s)))
            clauses.append(clauses.size() % 3 == 0 ? u"Line%1 "_s.arg(clauses.size() % 97) + c : c);
        // Each pass appends the first 50000 − size clauses, or all of them when fewer, so the list
        // ends at exactly 50000 items.
        while (clauses.size() < 50000)
            clauses += clauses.mid(0, 50000 - clauses.size());
        QTest::newRow("clauses of a novel") << clauses;
    }
    void longListsSortAsOneStableSort()
    {
        QFETCH(QStringList, items);
        // The reference order is a case-insensitive Chinese collator under std::stable_sort.
        // sortAscending must match it item for item.
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        QStringList expected = items;
        std::stable_sort(expected.begin(), expected.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        textops::sortAscending(items);
        QCOMPARE(items, expected);
    }

    void randomOrderIsAPermutation()
    {
        // A fixed seed makes the shuffle repeatable. The check that the order changed holds for
        // this seed.
        QRandomGenerator random(7);
        const QString text = u"1|2|3|4|5|6|7|8|9"_s;
        // The generator is passed in so the Random order draws from it.
        QStringList shuffled = textops::sortText(text, {SortOrder::Random, false, u"|"_s}, &random).split(u'|');
        QVERIFY(shuffled != text.split(u'|'));
        shuffled.sort();
        QCOMPARE(shuffled, text.split(u'|'));
    }
};

QTEST_GUILESS_MAIN(TestSorting)
#include "tst_sorting.moc"
