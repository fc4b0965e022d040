// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/reminder.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestReminder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moment_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("minutes from now") << u"2026-12-13 14:30:10"_s << u"15"_s << u"2026-12-13 14:45:10"_s;
        QTest::newRow("leading number only") << u"2026-12-13 14:30:10"_s << u"15分钟"_s << u"2026-12-13 14:45:10"_s;
        QTest::newRow("fraction of a minute") << u"2026-12-13 14:30:10"_s << u"1.5"_s << u"2026-12-13 14:31:40"_s;
        QTest::newRow("no number refused") << u"2026-12-13 14:30:10"_s << u"abc"_s << QString();
        QTest::newRow("zero minutes refused") << u"2026-12-13 14:30:10"_s << u"0"_s << QString();
        QTest::newRow("minutes back refused") << u"2026-12-13 14:30:10"_s << u"-5"_s << QString();
        QTest::newRow("relative past midnight") << u"2026-12-13 23:50:00"_s << u"30"_s << u"2026-12-14 00:20:00"_s;
        QTest::newRow("time of day later today") << u"2026-12-13 08:30:10"_s << u"9:05"_s << u"2026-12-13 09:05:00"_s;
        QTest::newRow("time of day written short") << u"2026-12-13 08:30:10"_s << u"9:5"_s << u"2026-12-13 09:05:00"_s;
        QTest::newRow("time of day passed: tomorrow") << u"2026-12-13 14:30:10"_s << u"9:05"_s << u"2026-12-14 09:05:00"_s;
        QTest::newRow("the current second stays today") << u"2026-12-13 14:30:10"_s << u"14:30:10"_s << u"2026-12-13 14:30:10"_s;
        QTest::newRow("date and time") << u"2026-12-13 14:30:10"_s << u"2026-12-20 7:00"_s << u"2026-12-20 07:00:00"_s;
        QTest::newRow("no such hour") << u"2026-12-13 14:30:10"_s << u"25:00"_s << QString();
        QTest::newRow("colon in words") << u"2026-12-13 14:30:10"_s << u"at: noon"_s << QString();
        QTest::newRow("no such date") << u"2026-12-13 14:30:10"_s << u"2026-2-30 7:00"_s << QString();
    }
    void moment()
    {
        QFETCH(QString, now);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        const QString format = u"yyyy-MM-dd HH:mm:ss"_s;
        // Now and the result are both formatted with this string, so the seconds of now carry into
        // every relative result and are checked with it.
        const std::optional<QDateTime> at = reference::reminderMoment(answer, QDateTime::fromString(now, format));
        if (expected.isEmpty())
            QVERIFY(!at);
        else
            QCOMPARE(at.value_or(QDateTime()).toString(format), expected);
    }

    // The test expects a moment to be due once the current time has reached it: one second early
    // is not due, exactly on time is, and two seconds late still is. The same clock time one day
    // earlier is not due, so the whole date and time are compared, not just the time of day.
    void due()
    {
        const QDateTime at = QDateTime::fromString(u"2026-12-14 00:20:00"_s, Qt::ISODate);
        QVERIFY(!reference::reminderDue(at.addSecs(-1), at));
        QVERIFY(reference::reminderDue(at, at));
        // A late tick that skipped the second still rings.
        QVERIFY(reference::reminderDue(at.addSecs(2), at));
        // The same time of day on the day before is not the moment.
        QVERIFY(!reference::reminderDue(at.addDays(-1), at));
    }

    // Fifteen minutes after 14:30:10 on the same day is shown as the time alone. Twelve hours
    // later is 02:30:10 on the next day, so the date is added and the hour loses its leading zero.
    // The prompt must start with four spaces and the current time, and end with an example of an
    // absolute time.
    void texts()
    {
        const QDateTime now = QDateTime::fromString(u"2026-12-13 14:30:10"_s, u"yyyy-MM-dd HH:mm:ss"_s);
        QCOMPARE(reference::reminderTimeText(now.addSecs(900), now), u"14:45:10"_s);
        QCOMPARE(reference::reminderTimeText(now.addSecs(12 * 3600), now), u"2026-12-14 2:30:10"_s);
        const QString prompt = reference::reminderPrompt(now);
        QVERIFY(prompt.startsWith(u"    现在的时间是 14:30:10，请告诉我"_s));
        QVERIFY(prompt.endsWith(u"或绝对时间(如 14:45:10)"_s));
    }
};

QTEST_GUILESS_MAIN(TestReminder)
#include "tst_reminder.moc"
