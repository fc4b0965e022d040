// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace app {

struct LockKeys {
    bool capsLock = false;
    bool numLock = false;
};

// The keyboard's Caps Lock and Num Lock state where the platform tells it (X11); nullopt elsewhere.
std::optional<LockKeys> lockKeys();

} // namespace app
