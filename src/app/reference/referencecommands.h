// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

namespace app {

// Idioms, symbols and area/position codes, the calendar maker, the reminder, word proofing and spell
// check. The reminder listens to the main window's heartbeat.
std::unique_ptr<Feature> makeReferenceCommands(CommandContext &ctx);

} // namespace app
