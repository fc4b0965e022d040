// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/clipboard/slotwindow.h"

#include "app/shell/windowrules.h"
#include "platform/prompter.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {

// Window width, the height of one slot row, and the top of the slot bar below the row of clear
// buttons, all in twips; twipsToPixels converts them wherever they are used.
constexpr int kWidthTwips = 2025;
constexpr int kRowTwips = 335;
constexpr int kButtonRowTwips = 375;

} // namespace

// The tip is a frameless tool-tip window that stays on top and does not take focus.
// WA_DeleteOnClose means every close, whether by the timer or by the pointer, also frees it, so
// clickSlot can create a new tip on each click without keeping a pointer to it.
Frmtips::Frmtips(const QString &text, QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Frmtips"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(twipsToPixels(2145), twipsToPixels(2220));
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("Lblclip"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setFrameShape(QFrame::Box);
    m_label->setAutoFillBackground(true);
    m_label->setBackgroundRole(QPalette::ToolTipBase);
    m_label->setForegroundRole(QPalette::ToolTipText);
    // A long text is shown as plain text, never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    // The label fills the whole window because the layout has no margins, so filtering the label's
    // events is enough for eventFilter to notice the pointer arriving anywhere on the tip.
    m_label->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    // Single shot: after six seconds the timeout closes the tip once, and closing also deletes it.
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(6000);
    connect(&m_timer1, &QTimer::timeout, this, &QWidget::close);
    m_timer1.start();
}

bool Frmtips::eventFilter(QObject *watched, QEvent *event)
{
    // Any Enter on the label closes the tip. The event still goes on to the base filter
    // afterwards.
    if (watched == m_label && event->type() == QEvent::Enter)
        close();
    return QWidget::eventFilter(watched, event);
}

// The window is a top-most tool window owned by the main window and deletes itself on close. The
// slot store is a member, so the slots are destroyed together with the window.
Frmclip::Frmclip(platform::Prompter &prompter, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowCloseButtonHint),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("Frmclip"));
    setWindowTitle(QStringLiteral(" 多次剪贴板"));
    setAttribute(Qt::WA_DeleteOnClose);
    const int width = twipsToPixels(kWidthTwips);
    const int rowHeight = twipsToPixels(kRowTwips);

    m_clearAll = new QPushButton(QStringLiteral("全清空"), this);
    m_clearAll->setObjectName(QStringLiteral("Cmdclear_0"));
    // Clear-all takes the left two fifths of the top row and clear-one takes the rest. With a
    // width of 100 px that is 40 px and 60 px.
    m_clearAll->setGeometry(0, 0, width * 2 / 5, rowHeight);
    // The number box sits in a gap of the caption, so the two read as one phrase: "清空第 [5] 个".
    // The gap is made of as many blanks as the box needs in the button's own font, so the box
    // covers no character whatever the font.
    m_clearOne = new QPushButton(this);
    m_clearOne->setObjectName(QStringLiteral("Cmdclear_1"));
    m_clearOne->setGeometry(width * 2 / 5, 0, width - width * 2 / 5, rowHeight);
    m_number = new QComboBox(this);
    m_number->setObjectName(QStringLiteral("Combo1"));
    m_number->setEditable(true);
    m_number->setEditText(QStringLiteral("1"));
    const QFontMetrics metrics(m_clearOne->font());
    const QString head = QStringLiteral("清空第"), tail = QStringLiteral("个");
    const int words = metrics.horizontalAdvance(head) + metrics.horizontalAdvance(tail);
    const int margin = 3;
    // The box aims at two fifths of the button's width, but no wider than what is left after both
    // words and four margins, and never under 16 px. For example, with a 120 px button, 40 px of
    // words and a margin of 3: min(48, 68) = 48.
    const int numberWidth = std::max(16, std::min(m_clearOne->width() * 2 / 5, m_clearOne->width() - words - 4 * margin));
    const int blank = std::max(1, metrics.horizontalAdvance(u' '));
    // The number of blanks is rounded up, so the gap is at least the box width plus two margins.
    // With 48 + 6 = 54 px and a 4 px blank: (54 + 3) / 4 = 14 blanks, which gives 56 px.
    const QString caption = head + QString((numberWidth + 2 * margin + blank - 1) / blank, u' ') + tail;
    m_clearOne->setText(caption);
    // A push button draws its caption centred.
    const int textLeft = m_clearOne->x() + (m_clearOne->width() - metrics.horizontalAdvance(caption)) / 2;
    const int gap = metrics.horizontalAdvance(caption) - words;
    // The box is centred in the gap that follows head. With a 56 px gap and a 48 px box it starts
    // 4 px past the end of head, and it is inset by 1 px at top and bottom.
    m_number->setGeometry(textLeft + metrics.horizontalAdvance(head) + (gap - numberWidth) / 2, 1, numberWidth, rowHeight - 2);
    connect(m_clearAll, &QPushButton::clicked, this, &Frmclip::clearAll);
    connect(m_clearOne, &QPushButton::clicked, this, &Frmclip::clearOne);

    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("Tbarclip"));
    m_bar->setOrientation(Qt::Vertical);
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_bar->setMovable(false);
    m_bar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; border: 0px; }"));
    // The bar starts with zero height under the button row; setHeightTwips grows it by one row for
    // each slot.
    m_bar->setGeometry(0, twipsToPixels(kButtonRowTwips), width, 0);

    setFixedWidth(width);
    setHeightTwips(clipboard::kClearedWindowHeight);

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    // Polling: every second captureTick offers the current clipboard text to the store.
    m_timer1.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, &Frmclip::captureTick);
    m_timer1.start();
}

void Frmclip::place(const QWidget &mainWindow)
{
    // If the main window has no screen, the primary screen is used instead. If there is no screen
    // at all, even a minimised main window takes the else branch.
    const QScreen *screen = mainWindow.screen() ? mainWindow.screen() : QGuiApplication::primaryScreen();
    const int top = twipsToPixels(1000);
    if (mainWindow.isMinimized() && screen)
        move(screen->geometry().right() + 1 - frameGeometry().width(), top);
    else
        move(twipsToPixels(-80), mainWindow.geometry().top() + top);
}

void Frmclip::setHeightTwips(int twips)
{
    // The bar's height comes from its number of actions, while the window's height comes from the
    // twips argument; the two are set independently.
    const int rows = int(m_bar->actions().size());
    const int rowHeight = twipsToPixels(kRowTwips);
    m_bar->setGeometry(0, twipsToPixels(kButtonRowTwips), width(), rows * rowHeight);
    setFixedHeight(twipsToPixels(twips));
}

void Frmclip::captureTick()
{
    const QString text = QGuiApplication::clipboard()->text();
    // offer decides the case. Ignored changes nothing. Full tells the user and empties the
    // clipboard. Stored goes on to add a button for slot k.
    switch (m_store.offer(text)) {
    case clipboard::SlotStore::Offer::Ignored: return;
    case clipboard::SlotStore::Offer::Full:
        // Emptying the clipboard keeps the message from coming back every second.
        m_timer1.stop();
        m_prompter.message(clipboard::fullMessage(), platform::Prompter::Buttons::Ok, platform::Prompter::Icon::Information,
                           QStringLiteral("提示"));
        QGuiApplication::clipboard()->clear();
        m_timer1.start();
        return;
    case clipboard::SlotStore::Offer::Stored: break;
    }
    // After a successful offer, count() is the new slot's number, which names the button
    // Tbarclip_k.
    const int k = m_store.count();
    QAction *button = m_bar->addAction(clipboard::slotCaption(text));
    button->setObjectName(QStringLiteral("Tbarclip_%1").arg(k));
    // widgetForAction may give null. When it does not, the button gets one row's height and
    // stretches across the bar's width.
    if (QWidget *w = m_bar->widgetForAction(button)) {
        w->setFixedHeight(twipsToPixels(kRowTwips));
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The lambda looks up the button's current position when it is clicked instead of capturing k.
    // After clearOne removes an earlier slot, the button therefore still gives its new slot
    // number.
    connect(button, &QAction::triggered, this, [this, button] { clickSlot(int(m_bar->actions().indexOf(button)) + 1); });
    m_number->addItem(QString::number(k));
    setHeightTwips(clipboard::slotWindowHeight(k));
}

void Frmclip::clickSlot(int k)
{
    const QString text = m_store.text(k);
    if (k < 1 || k > m_store.count())
        return;
    // The text goes back on the clipboard, slotChosen is emitted, and the number box shows k. A
    // tip with the full text then opens 20 twips below the window's bottom-left corner.
    QGuiApplication::clipboard()->setText(text);
    Q_EMIT slotChosen();
    m_number->setEditText(QString::number(k));
    auto *tips = new Frmtips(text, this);
    tips->move(frameGeometry().left(), frameGeometry().bottom() + 1 + twipsToPixels(20));
    tips->show();
}

void Frmclip::clearAll()
{
    // actions() returns a copy of the list, so removing actions inside the loop does not disturb
    // the iteration. Deleting each action also ends its triggered connection.
    for (QAction *a : m_bar->actions()) {
        m_bar->removeAction(a);
        delete a;
    }
    m_store.clear();
    m_number->clear();
    m_number->setEditText(QStringLiteral("1"));
    setHeightTwips(clipboard::kClearedWindowHeight);
    // Emptying the clipboard keeps its text from coming back as slot 1 at the next tick.
    QGuiApplication::clipboard()->clear();
}

void Frmclip::clearOne()
{
    // slotNumber reads the box text against the current count. When it gives nullopt, nothing is
    // removed.
    const std::optional<int> k = clipboard::slotNumber(m_number->currentText(), m_store.count());
    if (!k)
        return;
    QAction *button = m_bar->actions().at(*k - 1);
    m_bar->removeAction(button);
    delete button;
    // The buttons after the removed one move up by one, and renaming them keeps each Tbarclip_N
    // equal to its position.
    for (int i = 0; i < int(m_bar->actions().size()); ++i)
        m_bar->actions().at(i)->setObjectName(QStringLiteral("Tbarclip_%1").arg(i + 1));
    m_store.remove(*k);
    const QString shown = m_number->currentText();
    // The box drops its last number rather than the chosen one, because its items must stay 1 to
    // count, and the text shown is put back. For example, with 3 slots, clearing 2 leaves items 1
    // and 2 with 2 still shown.
    m_number->removeItem(m_number->count() - 1);
    m_number->setEditText(shown);
    // Clearing the last slot leaves the window and the clipboard as they are, so the text still on the
    // clipboard comes back as slot 1 at the next tick.
    if (m_store.count() == 0)
        return;
    setHeightTwips(clipboard::slotWindowHeight(m_store.count()));
    QGuiApplication::clipboard()->clear();
}

void Frmclip::closeEvent(QCloseEvent *event)
{
    // Polling stops and closed is emitted before the base handler runs; WA_DeleteOnClose then
    // deletes the window.
    m_timer1.stop();
    Q_EMIT closed();
    QWidget::closeEvent(event);
}

} // namespace app
