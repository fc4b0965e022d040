// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <functional>

class QMainWindow;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

class CommandMap;
class DocumentLifecycle;
class EditHistory;
class FilePane;
class SettingsStore;
class StatusBar;

// The parts of the main window the start-up and closing sequences restore and save.
struct ShellParts {
    QMainWindow &window;
    SettingsStore &settings;
    platform::Prompter &prompter;
    platform::EditorControl &editor;
    const CommandMap &commands;
    DocumentLifecycle &document;
    EditHistory &history;
    FilePane &filePane;
    StatusBar &status;
    std::function<void()> togglePane;
};

// What the window restores from the settings when it starts and saves when it closes.
class SessionSequence
{
public:
    explicit SessionSequence(ShellParts parts) : m_parts(std::move(parts)) {}

    // Start-up up to an unmodified document with a fresh, recording edit history; arguments are the
    // command line after the program's name. Each step stands on its own: a missing or malformed
    // setting skips just that step.
    void startUp(const QStringList &arguments);

    // The closing sequence: saves the window's settings and asks about unsaved text. False when the
    // window is to stay open.
    bool close();

private:
    void restoreToolBars();
    void fillFontList();
    void restoreFont();
    void restorePlacement();
    void openFirstDocument(const QStringList &arguments);

    ShellParts m_parts;
};

} // namespace app
