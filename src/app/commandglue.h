// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

class CommandMap;
class SettingsStore;

// What a menu command may use: the document, the dialogs, the settings, and the window rules.
struct CommandContext {
    platform::EditorControl &editor;
    platform::Prompter &prompter;
    SettingsStore &settings;
    QWidget *window;
    // Run first by every command that opens a window of its own.
    std::function<void()> showWindowRule;
};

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

// An input box whose answer must be a whole number (a decimal answer is rounded); nullopt when the user
// cancels or the answer is not a number.
std::optional<int> askNumber(platform::Prompter &prompter, const QString &prompt, const QString &title,
                             const QString &defaultText = QString());

// Binders of the menu command families.
void bindCleanupCommands(CommandMap &map, CommandContext &ctx);
void bindConversionCommands(CommandMap &map, CommandContext &ctx);
void bindGeneratorCommands(CommandMap &map, CommandContext &ctx);

} // namespace app
