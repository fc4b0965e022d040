// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/menubuilder.h"

#include <QMainWindow>

#include <memory>

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

class SettingsStore;

// The main window: menus and tool bars from the command table around the editing control Rtftext1.
class Frmmain : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr const char *kCaption = " 墨舟笔记(Quillet)2012 V7.20";

    Frmmain(SettingsStore &settings, platform::Prompter &prompter, QWidget *parent = nullptr);
    ~Frmmain() override;

    platform::EditorControl &editor() const { return *m_editor; }
    const CommandMap &commands() const { return m_commands; }

    // Shows the file in the editing control: RTF by its name through the RTF reader, anything else
    // through the text codec. False, with the document unchanged, when it cannot be read.
    bool openFile(const QString &path);

private:
    SettingsStore &m_settings;
    platform::Prompter &m_prompter;
    std::unique_ptr<platform::EditorControl> m_editor;
    CommandMap m_commands;
};

} // namespace app
