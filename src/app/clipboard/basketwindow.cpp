// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/clipboard/basketwindow.h"

#include "app/shell/windowrules.h"
#include "clipboard/basket.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTime>
#include <QWindow>

namespace app {

namespace {

// The box swaps between these two colours once per timer tick, so one full blink takes two
// seconds.
const QColor kPink(0xFF, 0xC0, 0xFF);
const QColor kLightGreen(0xC0, 0xFF, 0xC0);

// Only the Base role changes, on a copy of the box's palette, so the box's other colours stay as
// they were.
void paintBox(QPlainTextEdit *box, const QColor &color)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color);
    box->setPalette(p);
}

} // namespace

// WA_DeleteOnClose destroys the basket when it closes, so whoever keeps a pointer to it must
// expect it to vanish.
Frmbask::Frmbask(QWidget *mainWindow, std::function<bool(const QString &)> take)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_take(std::move(take))
{
    setObjectName(QStringLiteral("Frmbask"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setCursor(Qt::SizeAllCursor);
    // 510 twips wide at first; placeAtOpening widens it to 540 and toggleClock adds the clock's
    // width.
    resize(twipsToPixels(510), twipsToPixels(420));

    m_box = new QPlainTextEdit(this);
    m_box->setObjectName(QStringLiteral("Text1"));
    m_box->setGeometry(twipsToPixels(60), twipsToPixels(45), twipsToPixels(390), twipsToPixels(315));
    m_box->setFrameShape(QFrame::NoFrame);
    m_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_box->setToolTip(QStringLiteral("点击鼠标右键弹出菜单"));
    // A right click on the box opens the basket's own menu instead of the editing menu.
    m_box->setContextMenuPolicy(Qt::CustomContextMenu);
    paintBox(m_box, kLightGreen);
    connect(m_box, &QPlainTextEdit::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_box->mapToGlobal(at)); });
    // The drop is still being finished when the box reports it: the text is taken once that is done.
    connect(m_box, &QPlainTextEdit::textChanged, this, &Frmbask::handleChange, Qt::QueuedConnection);

    m_time = new QLabel(QStringLiteral("00:00:00"), this);
    m_time->setObjectName(QStringLiteral("Labtime"));
    m_time->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    m_time->setFont(QFont(QStringLiteral("Times New Roman"), 12));
    m_time->adjustSize();
    // The clock starts at x = 510 twips, the window's first right edge, vertically centred; it
    // comes fully into view only when toggleClock widens the window.
    m_time->move(twipsToPixels(510), (height() - m_time->height()) / 2);
    // The filter lets a right click on the clock open the menu too.
    m_time->installEventFilter(this);

    m_menu = new QMenu(QStringLiteral("选项"), this);
    m_menu->setObjectName(QStringLiteral("menu"));
    m_nextLine = m_menu->addAction(QStringLiteral("拖放后换行"));
    m_nextLine->setObjectName(QStringLiteral("nextline"));
    m_nextLine->setCheckable(true);
    // Checked at start, so drops are followed by a break until the user unchecks it; takeDrop
    // reads it through breakAfterDrop.
    m_nextLine->setChecked(true);
    m_showTime = m_menu->addAction(QStringLiteral("显示时间栏"));
    m_showTime->setObjectName(QStringLiteral("showtime"));
    m_showTime->setCheckable(true);
    connect(m_showTime, &QAction::triggered, this, &Frmbask::toggleClock);
    QAction *exit = m_menu->addAction(QStringLiteral("关闭拖放框"));
    exit->setObjectName(QStringLiteral("exit"));
    connect(exit, &QAction::triggered, this, &Frmbask::exitRequested);

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, [this] { blink(QTime::currentTime()); });
    // Started here, so blinking, and the show() in blink, begin even before the owner shows the
    // basket.
    m_timer1.start();
}

bool Frmbask::breakAfterDrop() const
{
    return m_nextLine->isChecked();
}

void Frmbask::placeAtOpening()
{
    m_showTime->setChecked(false);
    resize(twipsToPixels(540), height());
    // The top edge of the screen, three basket widths in from the right: with a 1920-pixel screen
    // and a 40-pixel basket, x is 1800.
    if (const QScreen *s = screen())
        move(s->geometry().width() - 3 * width(), 0);
}

void Frmbask::blink(const QTime &now)
{
    m_blink = !m_blink;
    // show() on every tick brings the basket back within a second if it was hidden.
    show();
    paintBox(m_box, m_blink ? kPink : kLightGreen);
    m_time->setText(clipboard::basketClockText(now, QLocale::system()));
}

void Frmbask::toggleClock()
{
    // The action flips its own mark before this runs.
    m_time->adjustSize();
    // Width is 540 twips plus the clock's width when checked; adjustSize first fits the label to
    // its current text.
    resize(twipsToPixels(540) + (m_showTime->isChecked() ? m_time->width() : 0), height());
}

void Frmbask::handleChange()
{
    const QString text = m_box->toPlainText();
    // Empty text, including the clearing after a take, takes nothing; m_taking stops a second take
    // while m_take is still running, for instance while it waits on a question.
    if (text.isEmpty() || m_taking)
        return;
    m_taking = true;
    // When m_take refuses, the text stays in the box and the next change offers the whole text
    // again.
    const bool taken = m_take(text);
    if (taken) {
        // Emptying the box is no drop of its own: the drop already wrote any line breaks.
        const QSignalBlocker quiet(m_box);
        m_box->clear();
    }
    m_taking = false;
}

bool Frmbask::pressed(QMouseEvent *event)
{
    // Right opens the menu at the cursor; left starts a window-system move, as the basket has no
    // frame to drag.
    if (event->button() == Qt::RightButton) {
        m_menu->popup(event->globalPosition().toPoint());
        return true;
    }
    if (event->button() == Qt::LeftButton) {
        // Without a native window nothing moves, but the press still counts as handled.
        if (QWindow *w = windowHandle())
            w->startSystemMove();
        return true;
    }
    return false;
}

bool Frmbask::eventFilter(QObject *watched, QEvent *event)
{
    // Only right presses on the clock are taken; every other event goes on to the label.
    if (watched == m_time && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        return pressed(static_cast<QMouseEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

void Frmbask::mousePressEvent(QMouseEvent *event)
{
    // Other buttons fall back to the default handling.
    if (!pressed(event))
        QWidget::mousePressEvent(event);
}

void Frmbask::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a left double click asks for the toggle; others are dropped without calling the base
    // class.
    if (event->button() == Qt::LeftButton)
        Q_EMIT mainWindowToggleRequested();
}

} // namespace app
