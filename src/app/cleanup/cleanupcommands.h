// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

namespace app {

// The Delete and Reflow sub-menus of the Edit menu.
std::unique_ptr<Feature> makeCleanupCommands(CommandContext &ctx);

} // namespace app
