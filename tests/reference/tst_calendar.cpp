// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/calendar.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test cases for the calendar helpers: month lengths, the month grid text and the day text.
class TestCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void monthLengths_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("days");
        // Century years are leap only when divisible by 400: 1900 and 2100 are not, 2000 is.
        QTest::newRow("February 1900, century") << 1900 << 2 << 28;
        QTest::newRow("February 2000, fourth century") << 2000 << 2 << 29;
        QTest::newRow("February 2100, century") << 2100 << 2 << 28;
        QTest::newRow("February 2012") << 2012 << 2 << 29;
        QTest::newRow("February 2013") << 2013 << 2 << 28;
        QTest::newRow("April") << 2012 << 4 << 30;
        QTest::newRow("November") << 2012 << 11 << 30;
        QTest::newRow("July") << 2012 << 7 << 31;
        QTest::newRow("August") << 2012 << 8 << 31;
        // A month outside 1–12 has 0 days.
        QTest::newRow("no month 13") << 2012 << 13 << 0;
    }
    void monthLengths()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, days);
        QCOMPARE(reference::daysInMonth(year, month), days);
    }

    void october2012()
    {
        // Weekdays count from Sunday as 1, so a Monday is 2.
        QCOMPARE(reference::firstWeekday(2012, 10), 2); // a Monday
        const reference::CalendarText c = reference::monthCalendarText(2012, 10);
        // The title is CR LF, the month, padding, the year, then CR LF.
        QCOMPARE(c.title, u"\r\n 10月          2012年\r\n"_s);
        const QStringList lines = c.body.split(u"\r\n"_s);
        QCOMPARE(lines.size(), 9); // rule, heading, six weeks, and the final break
        QCOMPARE(lines[0], u" ──────────"_s);
        QCOMPARE(lines[1], u" 日 一 二 三 四 五 六"_s);
        // Each day takes three columns, right-aligned under its heading: Sunday is blank, so day 1
        // follows five spaces.
        QCOMPARE(lines[2], u"     1  2  3  4  5  6"_s);
        QCOMPARE(lines[3], u"  7  8  9 10 11 12 13"_s);
        // The last week ends after 31 with no padding after it.
        QCOMPARE(lines[6], u" 28 29 30 31"_s);
        // October 2012 fits in five weeks, so the sixth week row is empty.
        QCOMPARE(lines[7], QString());
        // The body ends with CR LF, so splitting leaves an empty string after it.
        QCOMPARE(lines[8], QString());
    }

    void weekRows_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("firstWeek");
        QTest::addColumn<QString>("sixthWeek");
        QTest::newRow("first day a Sunday: no lead-in") << 2012 << 1 << u"  1  2  3  4  5  6  7"_s << QString();
        // Six blank days at three columns each give 18 spaces before "  1"; 31 days then need a
        // sixth row for 30 and 31.
        QTest::newRow("Saturday and 31 days: six rows") << 2012 << 12 << u"                    1"_s << u" 30 31"_s;
        // A Thursday start leaves four blank days, twelve spaces, before "  1".
        QTest::newRow("first day a Thursday, one-digit month") << 1900 << 2 << QString(12, u' ') + u"  1  2  3"_s << QString();
    }
    void weekRows()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QString, firstWeek);
        QFETCH(QString, sixthWeek);
        const reference::CalendarText c = reference::monthCalendarText(year, month);
        const QStringList lines = c.body.split(u"\r\n"_s);
        QCOMPARE(lines[2], firstWeek);
        QCOMPARE(lines[7], sixthWeek);
        // A one-digit month takes one more space after 月, so the year stays in the same column.
        if (month < 10)
            QVERIFY(c.title.contains(u"月           "_s + QString::number(year)));
    }

    void dayText()
    {
        // The day text has a leading space and keeps any spaces already in the year and month
        // strings.
        QCOMPARE(reference::calendarDayText(u"2013"_s, u"3"_s, 5), u" 2013年3月5日"_s);
        QCOMPARE(reference::calendarDayText(u" 2012"_s, u" 10"_s, 11), u"  2012年 10月11日"_s);
    }
};

QTEST_GUILESS_MAIN(TestCalendar)
#include "tst_calendar.moc"
