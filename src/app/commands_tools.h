// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/textcommands.h"

#include <functional>

namespace app {

class CommandMap;
class DocumentLifecycle;
class FilePane;
struct CommandContext;

// Where a data file shipped with the program is read from (the user's data folder first).
using DataFileLookup = std::function<QString(const QString &name)>;

// Pinyin, sorting, text tables, the selection and insertion helpers and the file-search window.
// document gives the current file and the way a found file becomes the document; pane the browsed
// folder and the files it lists.
void bindToolCommands(CommandMap &map, CommandContext &ctx, DocumentLifecycle &document, FilePane &pane,
                      DataFileLookup dataFile);

// quillet-text commands of the same family: pinyin, sort [--desc|--random] [--unique] [--sep X],
// table [DELIM].
QList<TextCommand> toolTextCommands();

// The lookup quillet-text uses: QUILLET_DATA_DIR or the user's data folder, then beside the program,
// then its installed share folder; the user's path when the file is nowhere.
QString shippedDataFile(const QString &name);

} // namespace app
