// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/timeslice.h"

#include <QCoreApplication>

namespace search {

void TimeSlice::operator()()
{
    // Returning at once under 50 ms keeps a call on every iteration cheap; the restart measures
    // from after the events ran.
    if (m_clock.elapsed() < 50)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_clock.restart();
}

} // namespace search
