// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

namespace app {

// Pinyin, sorting, text tables, the selection and insertion helpers and the file-search window. The
// context's document gives the current file and the way a found file becomes the document; its file
// pane the browsed folder and the files it lists.
std::unique_ptr<Feature> makeToolCommands(CommandContext &ctx);

} // namespace app
