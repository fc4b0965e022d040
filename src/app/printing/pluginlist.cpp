// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/printing/pluginlist.h"

#include "textcore/chars.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace app {

// Splits at the first = only, so x=a=b gives name x and command a=b. Neither part is trimmed, and
// a line starting with = gives an empty name.
QList<PluginEntry> parsePluginList(const QString &text)
{
    QList<PluginEntry> entries;
    for (const QString &line : textcore::splitAtLineEnds(text)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        entries.append({line.left(eq), line.mid(eq + 1)});
    }
    return entries;
}

// Parses the whole text on each call. With duplicate names the first line wins.
std::optional<QString> pluginCommand(const QString &text, const QString &name)
{
    for (const PluginEntry &e : parsePluginList(text)) {
        if (e.name == name)
            return e.command;
    }
    return std::nullopt;
}

QStringList splitCommand(const QString &command)
{
    return QProcess::splitCommand(command);
}

// Any slash makes the word a path, even a relative one. A bare name is tried in the plug-in
// folder, then on the search path, and is returned unchanged if neither finds it.
QString resolveProgram(const QString &program, const QString &pluginFolder)
{
    if (program.contains(u'/'))
        return program;
    if (!pluginFolder.isEmpty()) {
        const QString beside = QStandardPaths::findExecutable(program, {pluginFolder});
        if (!beside.isEmpty())
            return beside;
    }
    const QString onPath = QStandardPaths::findExecutable(program);
    return onPath.isEmpty() ? program : onPath;
}

} // namespace app
