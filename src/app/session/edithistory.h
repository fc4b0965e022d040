// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/undohistory.h"

#include <QObject>

namespace platform {
class EditorControl;
}

namespace app {

// Undo and redo of the main window over the editing control: every write of the control is recorded
// as the replacements it made, and taken back or done again through the control's selection.
class EditHistory : public QObject
{
    Q_OBJECT

public:
    explicit EditHistory(platform::EditorControl &editor, QObject *parent = nullptr);

    // Off while the window starts and while undo and redo apply their own writes.
    bool isRecording() const { return m_recording; }
    void setRecording(bool on) { m_recording = on; }

    // A fresh history: the text shown now is its first state.
    void reset() { m_history.reset(); }

    void undo();
    void redo();

    const document::UndoHistory &history() const { return m_history; }

Q_SIGNALS:
    // After each undo or redo, and after each recorded change: the status bar refreshes.
    void refreshed();

private:
    bool apply(const document::UndoStep &step);

    platform::EditorControl &m_editor;
    document::UndoHistory m_history;
    bool m_recording = false;
};

} // namespace app
