// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"
#include "app/commands/textcommand.h"

namespace app {

void bindConversionCommands(CommandMap &map, CommandContext &ctx);
std::unique_ptr<Feature> makeConversionCommands(CommandContext &ctx);

// The same family's quillet-text commands.
QList<TextCommand> conversionTextCommands();

} // namespace app
