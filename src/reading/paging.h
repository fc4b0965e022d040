// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// Turning pages by the one-second heartbeat.
namespace reading {

struct PageTurner {
    int interval = 0; // seconds between two page-downs; 0 never pages
    int counter = 0;  // seconds since the last page-down, kept between runs

    // One second has passed: true when the page turns now. A counter left above a shorter new
    // interval by an earlier run turns at once instead of never again.
    bool tick()
    {
        ++counter;
        if (interval <= 0 || counter < interval)
            return false;
        counter = 0;
        return true;
    }
};

// The interval typed into the input box; nullopt (keep the old one) for anything but a whole number.
std::optional<int> pageIntervalFromAnswer(const QString &answer);

} // namespace reading
