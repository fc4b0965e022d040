// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

namespace app {

// The batch-replace window: a list of "find | replacement" entries, built by hand or imported from a
// list file, whose selected entries are applied in list order to the whole document as one change.
// The list lives as long as the program.
class Frmplth : public QDialog
{
    Q_OBJECT

public:
    Frmplth(platform::EditorControl &editor, platform::Prompter &prompter, QWidget *owner);

private:
    void click(int index);
    bool add();
    bool removeCurrent();
    bool import();
    void exportList();
    void apply();
    void refreshCounts();

    platform::EditorControl &m_editor;
    platform::Prompter &m_prompter;
    std::array<QLineEdit *, 2> m_texts{};
    QListWidget *m_list = nullptr;
    std::array<QLabel *, 2> m_counts{};
};

} // namespace app
