// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/textcommands.h"

#include "app/commands_files.h"
#include "app/commands_search.h"
#include "app/commands_tools.h"

namespace app {

// The groups are appended in a fixed order, so commands from earlier groups always come first in
// the result.
QList<TextCommand> allTextCommands()
{
    QList<TextCommand> all;
    all += cleanupTextCommands();
    all += conversionTextCommands();
    all += generatorTextCommands();
    all += searchTextCommands();
    all += fileTextCommands();
    all += toolTextCommands();
    return all;
}

// Blanks around the number are trimmed, so " 12 " gives 12, while "1.5" or an empty text fails.
// The error pointer may be null, and the message quotes the argument untrimmed.
std::optional<int> intArgument(const QString &arg, const QString &what, QString *error)
{
    bool ok = false;
    const int n = arg.trimmed().toInt(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("%1 must be a whole number, not '%2'").arg(what, arg);
        return std::nullopt;
    }
    return n;
}

} // namespace app
