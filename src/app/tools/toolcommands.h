// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"
#include "app/commands/textcommand.h"

#include <functional>

namespace app {

class CommandMap;
class DocumentLifecycle;
class FilePane;
struct CommandContext;

// Pinyin, sorting, text tables, the selection and insertion helpers and the file-search window.
// document gives the current file and the way a found file becomes the document; pane the browsed
// folder and the files it lists.
void bindToolCommands(CommandMap &map, CommandContext &ctx, DocumentLifecycle &document, FilePane &pane,
                      DataFileLookup dataFile);
std::unique_ptr<Feature> makeToolCommands(CommandContext &ctx);

// quillet-text commands of the same family: pinyin, sort [--desc|--random] [--unique] [--sep X],
// table [DELIM].
QList<TextCommand> toolTextCommands();

} // namespace app
