// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/reminder.h"

#include <QRegularExpression>

#include <cmath>

namespace reference {

namespace {

QString timeOfDay(const QTime &t)
{
    return t.toString(QStringLiteral("H:mm:ss"));
}

std::optional<QTime> parseTimeOfDay(const QString &text)
{
    static const QRegularExpression kTime(QStringLiteral(R"(^\s*(\d{1,2})\s*:\s*(\d{1,2})(?:\s*:\s*(\d{1,2}))?\s*$)"));
    const QRegularExpressionMatch m = kTime.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// The leading number of an answer, as a basic interpreter's Val reads it: blanks skipped, digits with
// at most one point and a sign; 0 when it does not begin with a number.
double leadingNumber(const QString &text)
{
    static const QRegularExpression kNumber(QStringLiteral(R"(^\s*([+-]?(?:\d+(?:\.\d*)?|\.\d+)))"));
    const QRegularExpressionMatch m = kNumber.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

} // namespace

QString reminderTimeText(const QDateTime &at, const QDateTime &now)
{
    if (at.date() == now.date())
        return timeOfDay(at.time());
    return at.date().toString(QStringLiteral("yyyy-MM-dd ")) + timeOfDay(at.time());
}

QString reminderPrompt(const QDateTime &now)
{
    return QStringLiteral("    现在的时间是 ") + timeOfDay(now.time())
           + QStringLiteral("，请告诉我你想在几分钟或几时后提醒你，你可在此输入相对时间(以分为单位，如15分钟后就输入15)或绝对时间(如 ")
           + timeOfDay(now.addSecs(15 * 60).time()) + u')';
}

std::optional<QDateTime> reminderMoment(const QString &answer, const QDateTime &now)
{
    if (answer.contains(u':')) {
        if (const std::optional<QTime> t = parseTimeOfDay(answer)) {
            QDateTime at = now;
            at.setTime(*t);
            // Passed already today: the clock rings when the time comes round again.
            if (at < now.addSecs(-1))
                at = at.addDays(1);
            return at;
        }
        static const QRegularExpression kDateTime(QStringLiteral(R"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})\s+(.+)$)"));
        const QRegularExpressionMatch m = kDateTime.match(answer);
        if (!m.hasMatch())
            return std::nullopt;
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const std::optional<QTime> t = parseTimeOfDay(m.captured(4));
        if (!d.isValid() || !t)
            return std::nullopt;
        QDateTime at = now;
        at.setDate(d);
        at.setTime(*t);
        return at;
    }
    const double minutes = leadingNumber(answer);
    // No number, or none ahead of now, would ring at the very next tick: it is no time at all.
    // Hundreds of years ahead is no reminder anyone waits for, and would overflow the clock's sums.
    if (!std::isfinite(minutes) || minutes <= 0 || minutes > 1e8)
        return std::nullopt;
    return now.addSecs(qint64(std::llround(minutes * 60)));
}

} // namespace reference
