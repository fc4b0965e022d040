// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace platform {
class EditorControl;
} // namespace platform

namespace app {

class SettingsStore;

// The symbol picker: thirteen sets of hard-to-type characters on a grid of sixty cells; a click
// inserts the symbol under the pointer, as often as the count says.
class Frmfuho : public QDialog
{
    Q_OBJECT

public:
    Frmfuho(platform::EditorControl &editor, SettingsStore &settings, QWidget *owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSet(int set);
    void point(int cell);

    platform::EditorControl &m_editor;
    SettingsStore &m_settings;
    QListWidget *m_sets = nullptr;
    QGroupBox *m_frame = nullptr;
    std::array<QLabel *, 60> m_cells{};
    QLineEdit *m_count = nullptr;
    QLabel *m_preview = nullptr;
};

} // namespace app
