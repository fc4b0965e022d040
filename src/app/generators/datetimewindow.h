// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QListWidget;

namespace platform {
class EditorControl;
}

namespace app {

// The date-and-time window: today's date, weekday and time in a choice of formats, inserted at the
// caret of the document. Modeless; it stays open after an insert.
class Frmtime : public QDialog
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // clock: the present moment (the system clock when empty); tests pass a fixed one.
    Frmtime(platform::EditorControl &editor, QWidget *owner, Clock clock = {});

    // Fills the lists with the present date and time, keeping the formats already chosen.
    void refresh();
    // What 插入 would insert now.
    QString chosenText() const;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void insert();

    platform::EditorControl &m_editor;
    Clock m_clock;
    std::array<QCheckBox *, 4> m_checks{}; // date, weekday, time, full width
    std::array<QListWidget *, 3> m_lists{};
    bool m_placed = false;
};

} // namespace app
