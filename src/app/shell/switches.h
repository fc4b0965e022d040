// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/settings/settingskeys.h"

#include <span>

namespace app {

class CommandMap;
class SettingsStore;

// A check-marked menu item whose mark is kept in the settings file.
struct Switch {
    // Some switches are saved the moment they are clicked; others only when the window closes, so
    // a crash forgets them, as it always has.
    enum class Written { AtClick, AtClosing };
    // Most marks are restored together at start-up; a few are read by the start-up step they steer
    // (the pane at start, opening the last file), which also decides what a missing key means.
    enum class Restored { WithTheSwitches, ByItsStep };

    const char *item;
    keys::SettingKey key;
    Written written;
    Restored restored;
};

// Every switch, in the order the start-up sequence restores and the closing sequence writes them.
std::span<const Switch> switches();

// Start-up: the marks of the switches restored together; a missing key reads as its fallback.
void restoreSwitches(const CommandMap &commands, const SettingsStore &settings);
// Binds every switch; one written at its click saves its mark then.
void bindSwitches(CommandMap &commands, SettingsStore &settings);
// Closing: the marks of the switches written only then.
void writeSwitchesAtClosing(const CommandMap &commands, SettingsStore &settings);

} // namespace app
