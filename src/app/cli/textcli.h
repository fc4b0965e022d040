// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/cli/cryptcli.h"
#include "app/commands/textcommand.h"
#include "document/mtextutf.h"

#include <QStringList>

class QIODevice;

namespace app {

struct CliStreams {
    QIODevice *in;
    QIODevice *out;
    QIODevice *err;
    // Where encrypt and decrypt ask for a password; none: there is nobody to ask.
    PasswordReader askPassword = {};
    // Which lines are a novel's headings (the setting chapterpattern); empty: the built-in rule.
    QString chapterPattern = {};
};

// Every command quillet-text knows, in the order its help lists them; each names the menu item it
// mirrors.
QList<TextCommand> textCommands();

// quillet-text COMMAND [OPTIONS] [FILE…]: runs one text command over files (standard input when
// none). Returns the exit status: 0 done, 1 a file could not be read, 2 usage error.
int runTextTool(const QStringList &args, const CliStreams &io, document::CodePage fileCodePage);

} // namespace app
