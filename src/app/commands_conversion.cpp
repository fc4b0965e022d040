// SPDX-License-Identifier: GPL-3.0-or-later
// Menu and command-line commands of the case, width and script conversion, line layout and line decorations.
#include "app/commandglue.h"
#include "app/menubuilder.h"
#include "app/textcommands.h"

namespace app {

QList<TextCommand> conversionTextCommands()
{
    return {};
}

void bindConversionCommands(CommandMap &, CommandContext &) {}

} // namespace app
