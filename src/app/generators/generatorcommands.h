// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"
#include "app/commands/textcommand.h"

namespace app {

void bindGeneratorCommands(CommandMap &map, CommandContext &ctx);
std::unique_ptr<Feature> makeGeneratorCommands(CommandContext &ctx);

// The same family's quillet-text commands.
QList<TextCommand> generatorTextCommands();

} // namespace app
