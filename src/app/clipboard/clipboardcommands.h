// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

namespace app {

// Clipboard capture into the document or into new files, the selection copy, the multi-slot
// clipboard, the drag basket, the clipboard viewer, the phrase library, the tray icon and the
// always-on-top switch. The capture and the selection copy follow the main window's heartbeat.
std::unique_ptr<Feature> makeClipboardCommands(CommandContext &ctx);

} // namespace app
