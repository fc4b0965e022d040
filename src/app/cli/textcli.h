// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/textcommand.h"
#include "document/mtextutf.h"

#include <QStringList>

class QIODevice;

namespace app {

struct CliStreams {
    QIODevice *in;
    QIODevice *out;
    QIODevice *err;
};

// Every command quillet-text knows, in the order its help lists them; each names the menu item it
// mirrors.
QList<TextCommand> textCommands();

// Runs command over text. A command that may be split (TextCommand::split) runs on parts paragraphs
// apart, parts at a time on their own threads, and its results are joined in order; parts 0 takes
// one per processor core for a text large enough to gain from it, 1 runs it whole.
std::optional<QString> runCommand(const TextCommand &command, const QString &text, const QStringList &args, QString *error,
                                  int parts = 0);

// quillet-text COMMAND [OPTIONS] [FILE…]: runs one text command over files (standard input when
// none). Returns the exit status: 0 done, 1 a file could not be read, 2 usage error.
int runTextTool(const QStringList &args, const CliStreams &io, document::CodePage fileCodePage);

} // namespace app
