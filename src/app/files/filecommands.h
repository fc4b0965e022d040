// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

namespace app {

// The file-browser pane's behaviour and the file commands: opening a file chosen in the list (with
// the save question), previous/next, the document menu mndoc and folder menu mndir with their
// main-menu twins, file properties and counts, and encrypted files.
std::unique_ptr<Feature> makeFileCommands(CommandContext &ctx);

} // namespace app
