// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>

namespace search {

// Lets a long loop keep its window alive: each call runs the pending events once about 50 ms have
// passed since the last time, never more often, so a loop over a million lines pays almost nothing.
// Input events wait until the loop is done, so the user cannot start another command in the middle.
class TimeSlice
{
public:
    TimeSlice() { m_clock.start(); }
    void operator()();

private:
    QElapsedTimer m_clock;
};

} // namespace search
