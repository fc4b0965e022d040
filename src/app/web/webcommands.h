// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

namespace app {

// Web pages to text, page compression, percent-decoding, the new-page skeleton, preview, the web
// search and the text-to-page window. The context's document gives the current file and the way a
// converted file becomes the document; its file pane the files the window steps through.
std::unique_ptr<Feature> makeWebCommands(CommandContext &ctx);

} // namespace app
