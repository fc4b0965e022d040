// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

namespace app {

// A novel's chapters: the document exported as an EPUB book, and split into one file a chapter.
std::unique_ptr<Feature> makeEbookCommands(CommandContext &ctx);

} // namespace app
