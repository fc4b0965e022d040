// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace app {

// quillet-text speaks the language the editor does, in one voice for all its commands: each line it
// writes to standard error starts with its name and a full-width colon, and a wrong command line
// ends with where the right one is found.
inline QString toolMessage(const QString &text)
{
    return QStringLiteral("quillet-text：") + text;
}

inline QString usageMessage(const QString &problem)
{
    return toolMessage(problem) + QStringLiteral("（quillet-text --help 列出全部命令）");
}

// How a message names what was read: "-" is no file the user could look for.
inline QString inputName(const QString &file)
{
    return file == u"-" ? QStringLiteral("标准输入") : file;
}

} // namespace app
