// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clipboard/slots.h"

#include <QTimer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QToolBar;

namespace platform {
class Prompter;
}

namespace app {

// The tip that shows a chosen slot's whole text below the slot window; it goes after six seconds, or
// as soon as the pointer touches it.
class Frmtips : public QWidget
{
    Q_OBJECT

public:
    Frmtips(const QString &text, QWidget *owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_label = nullptr;
    QTimer m_timer1;
};

// The multi-slot clipboard: every new clipboard text while the window is open gets a slot and a button
// (up to 25); a button puts its text back on the clipboard. The slots live only as long as the window.
class Frmclip : public QWidget
{
    Q_OBJECT

public:
    Frmclip(platform::Prompter &prompter, QWidget *mainWindow);

    // Beside the main window, or at the screen's right edge while the main window is minimised.
    void place(const QWidget &mainWindow);

    // One clipboard check (the window's timer runs it every second).
    void captureTick();
    void clickSlot(int k);
    void clearAll();
    void clearOne();

    const clipboard::SlotStore &store() const { return m_store; }
    QToolBar *slotBar() const { return m_bar; }

Q_SIGNALS:
    void slotChosen();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setHeightTwips(int twips);

    platform::Prompter &m_prompter;
    clipboard::SlotStore m_store;
    QPushButton *m_clearAll = nullptr;
    QPushButton *m_clearOne = nullptr;
    QComboBox *m_number = nullptr;
    QToolBar *m_bar = nullptr;
    QTimer m_timer1;
};

} // namespace app
