// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>

namespace app {

// Keeps the main window's status bar out of sight while a command does its work, and brings it back
// when the scope ends, however the work ends: a message the work leaves on a panel is read once the
// bar is back. A bar the user had hidden stays hidden.
class StatusBarPause
{
public:
    explicit StatusBarPause(QWidget *window)
    {
        if (auto *main = qobject_cast<QMainWindow *>(window); main && !main->statusBar()->isHidden()) {
            m_bar = main->statusBar();
            m_bar->hide();
        }
    }
    ~StatusBarPause() { resume(); }
    StatusBarPause(const StatusBarPause &) = delete;
    StatusBarPause &operator=(const StatusBarPause &) = delete;

    // Shows the bar again before the scope ends.
    void resume()
    {
        if (m_bar)
            m_bar->show();
        m_bar = nullptr;
    }

private:
    QPointer<QStatusBar> m_bar;
};

} // namespace app
