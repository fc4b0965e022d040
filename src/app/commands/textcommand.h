// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace app {

// One command of quillet-text. run gets the whole text (CR LF paragraph breaks) and the command's
// arguments; it returns the new text, or nullopt with *error set for arguments it cannot use (a usage
// error). Generators (amount, chinese-date) read no input: run gets an empty text.
struct TextCommand {
    QString name;     // kebab-case: "delete-blank-lines"
    QString args;     // for the help line: "N", "COL N", "[MARKS]"
    QString caption;  // the menu caption it mirrors: "所有多余空行"
    int minArgs = 0;
    int maxArgs = 0;
    bool generator = false;
    std::function<std::optional<QString>(const QString &text, const QStringList &args, QString *error)> run;
};

// Parses a whole number argument; nullopt (with a message) when it is not one.
std::optional<int> intArgument(const QString &arg, const QString &what, QString *error);

} // namespace app
