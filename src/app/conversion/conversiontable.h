// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/textcommand.h"

namespace app {

// Case, width and script conversion, line layout and line decorations: what the menu items and
// quillet-text run. The line commands take their lines as a text of CR LF breaks.
std::span<const TextCommand> conversionTable();

// Where a text is inserted into every line: columns count from 1.
inline constexpr NumberRule kInsertColumn{"COL", 1};
// How many copies or list items: none is a count, fewer than none is not.
inline constexpr NumberRule kRepeatCount{"N", 0};

} // namespace app
