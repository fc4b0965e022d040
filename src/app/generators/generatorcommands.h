// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

namespace app {

// The amount in capitals, the date-and-time window and the signatures of the Insert menu.
std::unique_ptr<Feature> makeGeneratorCommands(CommandContext &ctx);

} // namespace app
