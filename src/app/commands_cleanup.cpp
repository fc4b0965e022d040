// SPDX-License-Identifier: GPL-3.0-or-later
// Menu and command-line commands of the deletions, line cuts and filters, and paragraph reflow.
#include "app/commandglue.h"
#include "app/menubuilder.h"
#include "app/textcommands.h"

namespace app {

QList<TextCommand> cleanupTextCommands()
{
    return {};
}

void bindCleanupCommands(CommandMap &, CommandContext &) {}

} // namespace app
