// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// The plug-in list lives in the data folder under this name.
inline constexpr const char *kPluginListFile = "plugin/plugins.ini";
// The caption of the single plug-in item when there is no list.
inline constexpr const char *kNoPluginCaption = "工具名称";

// One line "name=command" of the plug-in list: the name is everything before the first "=", the
// command everything after it (further "=" belong to the command).
struct PluginEntry {
    QString name;
    QString command;
    friend bool operator==(const PluginEntry &, const PluginEntry &) = default;
};

// Every line holding "=", in file order; other lines (blank, headings, comments) are skipped. Lines
// end in CR LF, LF or CR.
QList<PluginEntry> parsePluginList(const QString &text);

// The command of the first line named name; nullopt when none is.
std::optional<QString> pluginCommand(const QString &text, const QString &name);

// A command line as a program and its arguments, split the way a shell splits words (double quotes
// group, a quote is written """) but never run through one, so nothing in it is expanded or
// chained. Empty for a blank line.
QStringList splitCommand(const QString &command);

// The program to start for the first word of a command: a bare name is looked for beside the
// plug-in list first, then on the search path; a path is taken as it is.
QString resolveProgram(const QString &program, const QString &pluginFolder);

} // namespace app
