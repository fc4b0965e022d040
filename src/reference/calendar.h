// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The calendar maker's months, 1900 to 2100, by the Gregorian rules.
namespace reference {

inline constexpr int kFirstCalendarYear = 1900;
inline constexpr int kLastCalendarYear = 2100;

bool isLeapYear(int year);
// 0 for a month outside 1 to 12.
int daysInMonth(int year, int month);
// The weekday of the month's first day: 1 for Sunday … 7 for Saturday.
int firstWeekday(int year, int month);

// What a click on a day inserts: a blank, the boxes' texts as they stand (an entry picked from a
// box's list keeps its leading blank), 年, 月 and 日: " 2012年10月11日".
QString calendarDayText(const QString &yearBox, const QString &monthBox, int day);

// The month as a text calendar for a fixed-width Chinese font, in the editor's CR LF breaks: the title
// line, a rule, the weekday heading and six week rows of seven three-column cells. The two parts are
// written one after the other.
struct CalendarText {
    QString title;
    QString body;
};
CalendarText monthCalendarText(int year, int month);

} // namespace reference
