// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The one-shot alarm clock: when it rings and how its times are written.
namespace reference {

// A time as the dialogue shows it: "14:45:10"; a moment on another day than today also shows its
// date, "2026-12-14 0:20:00", so a reminder past midnight is not mistaken for one today.
QString reminderTimeText(const QDateTime &at, const QDateTime &now);

// The question the first box asks at now.
QString reminderPrompt(const QDateTime &now);

// The moment an answer names. With ":" it is a time of day ("9:5" is 9:05:00) or a date and time
// ("2026-12-14 9:05"); a time of day that has already passed today means tomorrow, as a clock on the
// wall would ring. Otherwise its leading number counts minutes from now. nullopt for a time that is
// no time, such as 25:00, and for minutes that are none ahead of now ("abc", "0", "-5").
std::optional<QDateTime> reminderMoment(const QString &answer, const QDateTime &now);

// Whether a tick at now rings the reminder set for at: the first tick at or after it, so a late tick
// or a reminder past midnight still rings.
inline bool reminderDue(const QDateTime &now, const QDateTime &at)
{
    return now >= at;
}

} // namespace reference
