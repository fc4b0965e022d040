// SPDX-License-Identifier: GPL-3.0-or-later
// Menu and command-line commands of the Chinese amounts, dates and signatures.
#include "app/commandglue.h"
#include "app/menubuilder.h"
#include "app/textcommands.h"

namespace app {

QList<TextCommand> generatorTextCommands()
{
    return {};
}

void bindGeneratorCommands(CommandMap &, CommandContext &) {}

} // namespace app
