// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

namespace app {

// Reading mode, the speech bar, scrolling and paging by the heartbeat and the music player with
// its lyric time tags. The context's window is the main window, whose heartbeat and status bar the
// family follows.
std::unique_ptr<Feature> makeReadingCommands(CommandContext &ctx);

} // namespace app
