// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands/textcommand.h"


namespace app {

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
