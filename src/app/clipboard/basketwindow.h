// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace app {

// The drag basket: a tiny box that stays on top of every window; text dropped on it goes to the
// document. It blinks once a second so it is not lost on a busy screen and can show a clock.
class Frmbask : public QWidget
{
    Q_OBJECT

public:
    // take: what a drop does with the text; false leaves the text in the box (a question was declined).
    Frmbask(QWidget *mainWindow, std::function<bool(const QString &)> take);

    // Near the top right of the screen, without the clock.
    void placeAtOpening();
    // Once a second: blink and show the time.
    void blink(const QTime &now);

    QPlainTextEdit *box() const { return m_box; }
    bool breakAfterDrop() const;

Q_SIGNALS:
    // The basket's own "close" item.
    void exitRequested();
    // A double click: the main window between normal and minimised.
    void mainWindowToggleRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void handleChange();
    void toggleClock();
    bool pressed(QMouseEvent *event);

    std::function<bool(const QString &)> m_take;
    QPlainTextEdit *m_box = nullptr;
    QLabel *m_time = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_nextLine = nullptr;
    QAction *m_showTime = nullptr;
    QTimer m_timer1;
    bool m_blink = false;
    bool m_taking = false;
};

} // namespace app
