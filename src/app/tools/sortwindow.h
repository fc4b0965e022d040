// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QThread;

namespace platform {
class EditorControl;
}

namespace app {

// The sorting window: sorts the selection by lines or by a separator, ascending, descending or at
// random, with or without repeats. It stays open after a sort, with the sorted text selected, so
// another order can be tried at once. The sort runs on a thread of its own, so a million lines
// leave the window painting; sorted emits once the result is written (or dropped because the
// selection changed meanwhile).
class Frmsort : public QDialog
{
    Q_OBJECT

public:
    Frmsort(platform::EditorControl &editor, QWidget *owner);
    ~Frmsort() override;

Q_SIGNALS:
    void sorted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sortSelection();
    void showSeparatorBox();

    platform::EditorControl &m_editor;
    std::array<QRadioButton *, 2> m_mode{};  // by line, by symbol
    std::array<QRadioButton *, 3> m_order{}; // ascending, descending, random
    QLineEdit *m_separator = nullptr;
    QCheckBox *m_dropRepeats = nullptr;
    QPushButton *m_sortButton = nullptr;
    QThread *m_worker = nullptr;
};

} // namespace app
