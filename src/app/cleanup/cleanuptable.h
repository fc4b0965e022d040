// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/textcommand.h"

namespace app {

// The deletions, line cuts and filters, and paragraph reflow: what the menu items and quillet-text
// run. The line commands take their lines as a text of CR LF breaks.
std::span<const TextCommand> cleanupTable();

// What the line cuts accept: a column counts from 1, a count may be 0.
inline constexpr NumberRule kCutColumn{"COL", 1};
inline constexpr NumberRule kCutCount{"N", 0};
// A reflow cuts pieces of at least one character.
inline constexpr NumberRule kReflowLength{"N", 1};

} // namespace app
