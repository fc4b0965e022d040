// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QStringList>

namespace test {

// Writes down each time the main window's status bar goes out of sight and comes back, with what
// its panel 2 says when it comes back.
class StatusBarLog : public QObject
{
public:
    explicit StatusBarLog(QMainWindow &window) : m_window(window) { window.statusBar()->installEventFilter(this); }
    ~StatusBarLog() override { m_window.statusBar()->removeEventFilter(this); }

    QStringList entries;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::HideToParent) {
            entries << QStringLiteral("hidden");
        } else if (event->type() == QEvent::ShowToParent) {
            const auto *panel = m_window.findChild<QLabel *>(QStringLiteral("StBar_2"));
            entries << QStringLiteral("shown: ") + (panel ? panel->text() : QString());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMainWindow &m_window;
};

} // namespace test
