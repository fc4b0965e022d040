// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QKeyEvent;

namespace platform {
class EditorControl;
}

namespace app {

class CommandMap;

// Keys pressed in the editing control that mean something other than the control's own handling:
// the table-line lock, the menu items on Ctrl+Ins and Shift+Ins, the window's undo and the
// insert/overwrite switch.
class KeyRouting : public QObject
{
    Q_OBJECT

public:
    KeyRouting(platform::EditorControl &editor, const CommandMap &commands, QObject *parent = nullptr);

Q_SIGNALS:
    void undoRequested();
    void redoRequested();
    void overwriteToggled(bool overwrite);

private:
    void keyPressed(QKeyEvent *e);
    void keyReleased(QKeyEvent *e);
    void lockedKey(QKeyEvent *e);

    platform::EditorControl &m_editor;
    const CommandMap &m_commands;
};

} // namespace app
