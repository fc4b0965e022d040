// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"
#include "app/commands/textcommand.h"

#include <QString>

#include <functional>
#include <optional>

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

// Writes a new whole text back as one change that replaces only the stretch where it differs from the
// old one, so formatting elsewhere survives and the edit history keeps just that stretch. Nothing is
// written when the text is unchanged. False when protected text refused the change.
bool writeBackText(platform::EditorControl &editor, const QString &newText);
// The same for the selection: replaces the selection by newText (one change) unless it is unchanged.
bool writeBackSelection(platform::EditorControl &editor, const QString &newText);

// Reads the whole text, applies op, writes the result back as above.
bool rewriteText(platform::EditorControl &editor, const std::function<QString(const QString &)> &op);
// The selection when there is one, else the whole text.
bool rewriteSelectionOrText(platform::EditorControl &editor, const std::function<QString(const QString &)> &op);

// A command of a family's table run from its menu item, with the answers the item asked for as its
// arguments. Arguments the command refuses end it quietly, as a cancelled box does: the user saw the
// question and the text stays as it was. Each writes back as above: the whole text, the selection,
// the selection when there is one else the whole text, or the display lines (soft wraps become
// breaks) replacing the whole text.
bool rewriteText(platform::EditorControl &editor, const TextCommand &command, const QStringList &args = {});
bool rewriteSelection(platform::EditorControl &editor, const TextCommand &command, const QStringList &args = {});
bool rewriteSelectionOrText(platform::EditorControl &editor, const TextCommand &command, const QStringList &args = {});
bool rewriteDisplayLines(platform::EditorControl &editor, const TextCommand &command, const QStringList &args = {});

// An input box whose answer must be a whole number (a decimal answer is rounded); nullopt when the user
// cancels or the answer is not a number.
std::optional<int> askNumber(platform::Prompter &prompter, const QString &prompt, const QString &title,
                             const QString &defaultText = QString());

} // namespace app
