// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>

class QComboBox;

namespace platform {
class EditorControl;
}

namespace app {

// The grid window: inserts empty text tables of the chosen rows, columns, row height and column
// width after the selection. Modeless; it stays open for more tables. Whoever opens it switches the
// table-line lock on when it closes (finished), so the new cells can be filled in at once.
class Frmexcel : public QDialog
{
    Q_OBJECT

public:
    Frmexcel(platform::EditorControl &editor, QWidget *owner);

private:
    void insertGrid();

    platform::EditorControl &m_editor;
    std::array<QComboBox *, 4> m_numbers{}; // rows, columns, row height, column width
};

} // namespace app
