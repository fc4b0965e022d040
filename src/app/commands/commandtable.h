// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

// The one table of every menu, menu item, separator and tool-bar button of the main window. Menus and
// tool bars are built from it; handlers are bound to entries by name, and an entry without a handler
// is shown disabled, so the whole map is visible before every feature exists.
namespace app {

enum CommandFlag : unsigned {
    NoFlags = 0,
    Checkable = 1u << 0,
    CheckedAtStart = 1u << 1, // the check mark the window is designed with
    HiddenAtStart = 1u << 2,  // hidden menus (pop-ups) and the recent-file slots
    Separator = 1u << 3,
    Menu = 1u << 4,           // a menu or submenu: its items name it as their parent
    ToolButton = 1u << 5,     // a button of the tool bar named by parent ("Toolb_0" … "Toolb_3")
    ToolBar = 1u << 6,        // a tool bar
    FontBox = 1u << 7,        // a place held by a combo box on a tool bar (listfont_0, listfont_1)
};

struct CommandEntry {
    const char *name;     // objectName: mnfnew, mnedelstring_1, t0new; empty for separators
    const char *parent;   // the menu or tool bar it belongs to; "" for menus of the menu bar and tool bars
    const char *caption;  // with its "&" access key; tool buttons: empty
    const char *shortcut; // QKeySequence text ("Ctrl+N", "Shift+Del", "F12"); "" for none
    unsigned flags;
    const char *runs;     // tool buttons: the menu item whose command they run ("" = their own handler)
    const char *tip;      // tool buttons: the tip text
    const char *icon;     // freedesktop theme icon name, "" for none
};

std::span<const CommandEntry> commandTable();

} // namespace app
