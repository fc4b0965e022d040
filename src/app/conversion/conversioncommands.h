// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

namespace app {

// Case, width and script conversion, line layout and the line decorations of the Insert menu.
std::unique_ptr<Feature> makeConversionCommands(CommandContext &ctx);

} // namespace app
