// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/calendar.h"

#include <QDate>

namespace reference {

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month)
{
    switch (month) {
    case 2:
        return isLeapYear(year) ? 29 : 28;
    case 4: case 6: case 9: case 11:
        return 30;
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    default:
        return 0;
    }
}

int firstWeekday(int year, int month)
{
    // QDate counts Monday as 1 and Sunday as 7.
    return QDate(year, month, 1).dayOfWeek() % 7 + 1;
}

QString calendarDayText(const QString &yearBox, const QString &monthBox, int day)
{
    return u' ' + yearBox + u'年' + monthBox + u'月' + QString::number(day) + u'日';
}

CalendarText monthCalendarText(int year, int month)
{
    const int days = daysInMonth(year, month);
    if (days == 0)
        return {};
    QString cells = QString(3 * (firstWeekday(year, month) - 1), u' ');
    for (int d = 1; d <= days; ++d)
        cells += QString::number(d).rightJustified(3, u' ');

    CalendarText out;
    out.title = QStringLiteral("\r\n ") + QString::number(month) + u'月' + QString(month < 10 ? 11 : 10, u' ')
                + QString::number(year) + QStringLiteral("年\r\n");
    out.body = u' ' + QString(10, QChar(0x2500)) + QStringLiteral("\r\n 日 一 二 三 四 五 六");
    // Six rows whatever the month, so every calendar takes the same height; a row past the last day
    // stays empty.
    for (int row = 0; row < 6; ++row)
        out.body += QStringLiteral("\r\n") + cells.mid(row * 21, 21);
    out.body += QStringLiteral("\r\n");
    return out;
}

} // namespace reference
