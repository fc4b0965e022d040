// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"
#include "app/commands/textcommand.h"

namespace app {

void bindCleanupCommands(CommandMap &map, CommandContext &ctx);
std::unique_ptr<Feature> makeCleanupCommands(CommandContext &ctx);

// The same family's quillet-text commands.
QList<TextCommand> cleanupTextCommands();

} // namespace app
