// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"
#include "app/commands/textcommand.h"

namespace app {

class CommandMap;
class DocumentLifecycle;
class FilePane;
struct CommandContext;

// The file-browser pane's behaviour and the file commands: opening a file chosen in the list (with
// the save question), previous/next, the document menu mndoc and folder menu mndir with their
// main-menu twins, file properties and counts, and encrypted files.
void bindFileCommands(CommandMap &map, CommandContext &ctx, FilePane &pane, DocumentLifecycle &doc);
std::unique_ptr<Feature> makeFileCommands(CommandContext &ctx);

// stats, encrypt KEY, decrypt KEY and lrc-to-text for quillet-text.
QList<TextCommand> fileTextCommands();

} // namespace app
