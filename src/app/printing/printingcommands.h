// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

namespace app {

// Page setup, printing and the print preview; help, quick tips, the About window and the links to
// the maker; the notepad, run-or-open and plug-in commands of the Tools menu; file associations.
std::unique_ptr<Feature> makePrintingCommands(CommandContext &ctx);

// Where the help is read from in the data folder.
inline constexpr const char *kHelpFile = "help/helpfile.html";

} // namespace app
