// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reference/proofing.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

// Word proofing: walks the dictionary of commonly miswritten words through the document, selecting
// each one found, and ignores or changes it.
class Frmcnabc : public QDialog
{
    Q_OBJECT

public:
    Frmcnabc(platform::EditorControl &editor, platform::Prompter &prompter, QWidget *owner);

    // Reads the dictionary at path and looks for its first word; an empty document or a missing
    // dictionary leaves the window empty.
    void load(const QString &path);
    // What 编辑词典 does: opens the dictionary for editing.
    std::function<void()> editDictionary;

private:
    void apply(const reference::ProofingWalk::Step &step);
    void change();

    platform::EditorControl &m_editor;
    platform::Prompter &m_prompter;
    std::optional<reference::ProofingWalk> m_walk;
    QLineEdit *m_word = nullptr;
    QListWidget *m_suggestions = nullptr;
    QListWidget *m_entries = nullptr;
    QProgressBar *m_progress = nullptr;
    std::array<QPushButton *, 6> m_buttons{};
};

} // namespace app
