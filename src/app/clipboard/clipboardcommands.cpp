// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/clipboard/clipboardcommands.h"

#include "app/clipboard/basketwindow.h"
#include "app/clipboard/clipviewer.h"
#include "app/clipboard/phrasepage.h"
#include "app/clipboard/slotwindow.h"
#include "app/commands/commandmap.h"
#include "app/commands/writeback.h"
#include "app/session/documentlifecycle.h"
#include "app/settings/settingskeys.h"
#include "app/settings/settingsstore.h"
#include "app/shell/filepane.h"
#include "app/shell/mainwindow.h"
#include "clipboard/basket.h"
#include "clipboard/capture.h"
#include "document/lifecyclerules.h"
#include "files/listing.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

namespace app {

namespace {

using platform::Prompter;

// toggleBasket tells whether the basket is out by comparing the item's text with kBasketCaption,
// so these two captions, set only in showBasketState, are the basket's state as well as its label.
const QString kBasketCaption = QStringLiteral("拖放篮(&T)...");
const QString kHideBasketCaption = QStringLiteral("隐藏拖放篮(&T)");

// A Wayland compositor shows the clipboard only to the window that has the focus: capture there works
// only while the editor is the active window, and the menu says so.
const QString kFocusOnlyNote = QStringLiteral("（仅本窗口激活时）");

// A QObject as well as a Feature so it can filter the main window's events, own the tray icon and
// phrase page, and connect to their signals.
class ClipboardCommands : public QObject, public Feature
{
public:
    // m_main stays null when the window is not a Frmmain; then bind connects neither the tick nor
    // the editor's copy signal, so capture and the selection copy never run.
    explicit ClipboardCommands(CommandContext &ctx) : m_ctx(ctx), m_main(qobject_cast<Frmmain *>(ctx.window)) {}

    // The basket's take callback captures this, so the basket is deleted here while the members it
    // uses still exist; if it was already closed the guarded pointer is null and the delete does
    // nothing.
    ~ClipboardCommands() override
    {
        if (m_tray)
            m_tray->hide();
        // The basket hands its drops to this object; it goes first.
        delete m_basket.data();
        if (m_ctx.window)
            m_ctx.window->removeEventFilter(this);
    }

    void bind(CommandMap &map) override
    {
        // Until bind sets this, item returns nullptr, so checked is false and run does nothing.
        m_map = &map;
        map.bind(QStringLiteral("mntclip"), [this] { openViewer(); });
        map.bind(QStringLiteral("mnedelclib"), [] { QGuiApplication::clipboard()->clear(); });
        // The two capture modes exclude each other: switching either one on unchecks the other.
        map.bind(QStringLiteral("mnopaste"), [this](bool) { switchEndOfFile(); });
        map.bind(QStringLiteral("mnopastnew"), [this](bool) { switchNewFiles(); });
        // Forgetting the last copied selection makes the next heartbeat copy the current selection
        // even if it has not changed.
        map.bind(QStringLiteral("mnoselcopy"), [this] { m_selectionCopied.clear(); });
        map.bind(QStringLiteral("mntclipboard"), [this] { toggleSlotWindow(); });
        map.bind(QStringLiteral("mntoleover"), [this] { toggleBasket(); });
        map.bind(QStringLiteral("mnotop"), [this](bool on) { setOnTop(on); });
        // The basket's button shows whether the basket is out, though its item has no check mark.
        if (QAction *b = map.action(QStringLiteral("t3ant")))
            b->setCheckable(true);

        // The tray menu's items are bound here even when no tray is ever shown, so the map knows
        // every item.
        bindTrayMenu(map);
        // On Wayland the three capture and slot-window items get the focus-only note appended to
        // whatever text they already have.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            for (const char *name : {"mnopaste", "mnopastnew", "mntclipboard"}) {
                if (QAction *a = map.action(QString::fromLatin1(name)))
                    a->setText(a->text() + kFocusOnlyNote);
            }
        }

        if (m_main) {
            connect(m_main, &Frmmain::ticked, this, [this] { heartbeat(); });
            connect(m_main, &Frmmain::editorCopied, this, [this](bool put) { ownCopyMade(put); });
        }
        // The editing box's own copy and cut keys would bypass the commands and their own-copy rule.
        connect(&m_ctx.editor, &platform::EditorControl::keyPressed, this, [this](QKeyEvent *e) { routeCopyKeys(e); });
        // The filter watches the main window for minimising, which may send it to the tray.
        if (m_ctx.window)
            m_ctx.window->installEventFilter(this);

        if (m_ctx.window) {
            auto *tree = m_ctx.window->findChild<QTreeView *>(QStringLiteral("TreeView"));
            auto *tabs = m_ctx.window->findChild<QTabBar *>(QStringLiteral("TabStrip"));
            // The phrase page exists only when the window has the tree; with a tab strip too, it
            // is filled the first time tab 1 is chosen.
            if (tree) {
                m_phrases = new PhrasePage(m_ctx, *tree, this);
                m_phrases->bind(map);
                if (tabs) {
                    connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
                        // fillOnce does nothing once the list has rows, so switching back to this
                        // tab does not read the file again.
                        if (index == 1)
                            m_phrases->fillOnce();
                    });
                }
            }
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // All four must hold: the main window, a state change, minimised now, the tray item
        // checked and a tray present.
        if (watched == m_ctx.window && event->type() == QEvent::WindowStateChange && m_ctx.window->isMinimized()
            && checked("mnosystray") && QSystemTrayIcon::isSystemTrayAvailable()) {
            // Hiding from inside the state change would fight the window manager's own handling.
            QTimer::singleShot(0, this, [this] { goToTray(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAction *item(const char *name) const { return m_map ? m_map->action(QString::fromLatin1(name)) : nullptr; }
    bool checked(const char *name) const
    {
        QAction *a = item(name);
        return a && a->isChecked();
    }
    void run(const char *name)
    {
        // A disabled item is not triggered, so tray and selection-copy calls respect the item's
        // own enabled state.
        if (QAction *a = item(name); a && a->isEnabled())
            a->trigger();
    }
    void showWindowRule()
    {
        if (m_ctx.showWindowRule)
            m_ctx.showWindowRule();
    }

    // ---- capture ------------------------------------------------------------------------------

    void switchEndOfFile()
    {
        // End-of-file capture gets a separator style of "-" the first time it finds the setting
        // empty; a style already set is kept.
        if (m_ctx.settings.read(keys::separatorStyle).isEmpty())
            m_ctx.settings.write(keys::separatorStyle, QStringLiteral("-"));
        if (checked("mnopaste"))
            if (QAction *other = item("mnopastnew"))
                other->setChecked(false);
        // Switching mode forgets the last captured text held in the shared capture memory.
        m_memory.lastCaptured.clear();
    }

    void switchNewFiles()
    {
        if (checked("mnopastnew"))
            if (QAction *other = item("mnopaste"))
                other->setChecked(false);
        m_memory.lastCaptured.clear();
    }

    void ownCopyMade(bool put)
    {
        // put false empties the remembered own copy; m_memory is shared with takeCapture in
        // heartbeat.
        m_memory.ownCopy = put ? QGuiApplication::clipboard()->text() : QString();
        // With mnoboard checked, each own copy opens the slot window unless it is already visible.
        if (checked("mnoboard") && !slotWindowOpen())
            openSlotWindow();
    }

    void routeCopyKeys(QKeyEvent *e)
    {
        // A key something else already accepted is left alone.
        if (e->isAccepted())
            return;
        // Copy is checked before Cut; every other key returns untouched.
        const char *name = e->matches(QKeySequence::Copy) ? "mnecopy" : e->matches(QKeySequence::Cut) ? "mnecut" : nullptr;
        if (!name)
            return;
        // The event is accepted only when the command ran, so a disabled item leaves the key to
        // the editing box's default handling.
        if (QAction *a = item(name); a && a->isEnabled()) {
            a->trigger();
            e->accept();
        }
    }

    QString browsedFolder() const
    {
        // The file pane's folder wins when it has one; otherwise the document's browsed folder;
        // with neither the result is empty.
        if (m_ctx.filePane && !m_ctx.filePane->folder().isEmpty())
            return m_ctx.filePane->folderWithSeparator();
        return m_ctx.document ? files::withSeparator(m_ctx.document->browsedFolder()) : QString();
    }

    // A title that can name a file in the browsed folder; others are gathered like any text.
    std::optional<QString> titlePath(const QString &text) const
    {
        // Whether the text counts as a title also depends on the editor's current text length.
        if (!clipboard::isTitle(text, m_ctx.editor.textLength()))
            return std::nullopt;
        return clipboard::titleFilePath(browsedFolder(), text);
    }

    enum class Gathering { Saved, Declined, Failed };

    // Saves the gathered text under its title and starts an empty document. Every change goes through
    // the edit history, so undo brings the gathered text back.
    Gathering saveUnderTitle(const QString &title, const QString &path)
    {
        // The question is asked only when the file exists, and any answer but Yes declines before
        // anything is changed.
        if (QFileInfo::exists(path)
            && m_ctx.prompter.message(clipboard::overwriteQuestion(path), Prompter::Buttons::YesNo,
                                      Prompter::Icon::Information, QStringLiteral("提示"))
                   != Prompter::Answer::Yes)
            return Gathering::Declined;
        // The editor's text is replaced by the title joined with the gathered text, then the
        // document takes the new path before saving.
        writeBackText(m_ctx.editor, clipboard::titledText(title, m_ctx.editor.text()));
        if (m_ctx.document)
            m_ctx.document->setCurrentPath(path);
        const int err = m_ctx.editor.saveFileError(path, platform::EditorControl::PlainTextFile);
        if (err != 0) {
            // The composed text stays, belonging to the path that failed, and the user is told.
            if (m_ctx.document) {
                const QFileInfo target(path);
                // The second argument is true only when the target exists and is not writable.
                m_ctx.document->saveerr(document::saveErrorNumber(err, target.exists() && !target.isWritable()));
            }
            return Gathering::Failed;
        }
        // Only after a good save is the editor emptied and a new document started, then the file
        // pane refreshed to show the file.
        writeBackText(m_ctx.editor, QString());
        if (m_ctx.document)
            m_ctx.document->kfile();
        if (m_ctx.filePane)
            m_ctx.filePane->refresh();
        return Gathering::Saved;
    }

    void heartbeat()
    {
        platform::EditorControl &e = m_ctx.editor;
        // Nothing is read from the clipboard while both capture modes are off.
        if (checked("mnopaste") || checked("mnopastnew")) {
            const QString text = QGuiApplication::clipboard()->text();
            if (clipboard::takeCapture(text, m_memory)) {
                if (checked("mnopaste")) {
                    // End-of-file mode moves the caret to the end and inserts there, whatever was
                    // selected.
                    e.setSelStart(e.textLength());
                    e.setSelText(clipboard::endOfFileInsertion(text, checked("mnoiline"), m_ctx.settings.read(keys::separatorStyle)));
                } else if (const std::optional<QString> path = titlePath(text)) {
                    // Declining the overwrite ends the tick; the text counts as taken, so the question
                    // does not come back every second.
                    if (saveUnderTitle(text, *path) != Gathering::Saved)
                        return;
                } else {
                    // Untitled text in new-files mode extends the selection and then moves the
                    // caret to the end; a selection "ab" and clipboard "cd" become "abcd\r\n".
                    e.setSelText(e.selText() + text + QStringLiteral("\r\n"));
                    e.setSelStart(e.textLength());
                }
            }
        }
        // The selection copy runs on every tick, whether or not capture is on.
        copySelection();
    }

    // The selection goes to the clipboard when it is new, not every second: a copy the user made in
    // another program while the selection stood would otherwise be overwritten at once.
    void copySelection()
    {
        if (!checked("mnoselcopy"))
            return;
        // An empty selection forgets the last copy, so selecting the same text again copies it
        // again.
        if (m_ctx.editor.selLength() == 0) {
            m_selectionCopied.clear();
            return;
        }
        const QString selected = m_ctx.editor.selText();
        if (selected == m_selectionCopied)
            return;
        m_selectionCopied = selected;
        // Going through the copy item means the editor's copy signal fires, so ownCopyMade records
        // the text as this editor's own.
        run("mnecopy");
    }

    // ---- windows ------------------------------------------------------------------------------

    bool slotWindowOpen() const { return m_slots && m_slots->isVisible(); }

    void openSlotWindow()
    {
        showWindowRule();
        // A new slot window each time; closing it nulls the pointer and unchecks the item.
        m_slots = new Frmclip(m_ctx.prompter, m_ctx.window);
        connect(m_slots, &Frmclip::closed, this, [this] {
            m_slots = nullptr;
            if (QAction *a = item("mntclipboard"))
                a->setChecked(false);
        });
        connect(m_slots, &Frmclip::slotChosen, this, [this] {
            // Paste is enabled only when the paste item is bound in the map.
            if (QAction *paste = item("mnepaste"); paste && m_map->isBound(QStringLiteral("mnepaste")))
                paste->setEnabled(true);
        });
        m_slots->show();
        // Placed once shown, when the size of its frame is known.
        m_slots->place(*m_ctx.window);
        if (QAction *a = item("mntclipboard"))
            a->setChecked(true);
    }

    void toggleSlotWindow()
    {
        // While mnoboard is checked the item opens the window but never closes it.
        if (!slotWindowOpen())
            openSlotWindow();
        else if (!checked("mnoboard"))
            m_slots->close();
        // The item flipped its own mark; it shows whether the window is open.
        if (QAction *a = item("mntclipboard"))
            a->setChecked(slotWindowOpen());
    }

    void showBasketState(bool shown)
    {
        if (QAction *a = item("mntoleover"))
            a->setText(shown ? kHideBasketCaption : kBasketCaption);
        if (QAction *b = item("t3ant"))
            b->setChecked(shown);
    }

    void toggleBasket()
    {
        QAction *a = item("mntoleover");
        if (a && a->text() != kBasketCaption) {
            if (m_basket)
                m_basket->close();
            showBasketState(false);
            return;
        }
        showWindowRule();
        // A new basket each time it is brought out; its drops go to takeDrop.
        m_basket = new Frmbask(m_ctx.window, [this](const QString &text) { return takeDrop(text); });
        // The basket's close item also maximises the main window before the basket closes.
        connect(m_basket, &Frmbask::exitRequested, this, [this] {
            showBasketState(false);
            if (m_ctx.window)
                m_ctx.window->showMaximized();
            if (m_basket)
                m_basket->close();
        });
        connect(m_basket, &Frmbask::mainWindowToggleRequested, this, [this] {
            QWidget *w = m_ctx.window;
            if (!w)
                return;
            // A minimised or maximised window comes back to normal; a normal one is minimised.
            if (w->isMinimized() || w->isMaximized())
                w->showNormal();
            else
                w->showMinimized();
        });
        // Placed before it is shown; placeAtOpening also unchecks the clock.
        m_basket->placeAtOpening();
        m_basket->show();
        showBasketState(true);
    }

    bool takeDrop(const QString &text)
    {
        // In gathering mode a title is saved as a file; Failed still returns true, since the error
        // was shown, while Declined returns false and leaves the text in the basket.
        const bool gathering = checked("mnopastnew");
        if (gathering) {
            if (const std::optional<QString> path = titlePath(text))
                return saveUnderTitle(text, *path) != Gathering::Declined;
        }
        platform::EditorControl &e = m_ctx.editor;
        // Anything not saved under a title is composed into the selection, with the basket's
        // break-after-drop choice and the gathering mode.
        e.setSelText(clipboard::basketInsertion(e.selText(), text, m_basket && m_basket->breakAfterDrop(), gathering));
        return true;
    }

    void openViewer()
    {
        showWindowRule();
        // The viewer is reused while it lives; it deletes itself on close, the guarded pointer
        // goes null and the next call makes a new one.
        if (!m_viewer)
            m_viewer = new Frmclipview(m_ctx.window);
        m_viewer->refresh();
        m_viewer->show();
    }

    void setOnTop(bool on)
    {
        QWidget *w = m_ctx.window;
        if (!w)
            return;
        // The flag change hides the window, so it is shown again only when it was visible before.
        const bool shown = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        // Changing the flag makes a new native window, which starts hidden and would cover the small
        // windows that belong to it.
        if (!shown)
            return;
        w->show();
        w->activateWindow();
        // Both small windows are raised after the main window comes back, so it does not cover
        // them.
        for (QWidget *tool : {static_cast<QWidget *>(m_slots.data()), static_cast<QWidget *>(m_basket.data())}) {
            if (tool && tool->isVisible())
                tool->raise();
        }
    }

    // ---- tray ---------------------------------------------------------------------------------

    void bindTrayMenu(CommandMap &map)
    {
        // Each tray item forwards to its main-menu item through run, so a disabled main item stays
        // inert from the tray too.
        map.bind(QStringLiteral("sysmenufile_0"), [this] { run("mnfnew"); });
        map.bind(QStringLiteral("sysmenufile_1"), [this] { run("mnfsave"); });
        map.bind(QStringLiteral("sysmenufile_3"), [this] { run("mntclipboard"); });
        map.bind(QStringLiteral("sysmenufile_4"), [this] { run("mntoleover"); });
        map.bind(QStringLiteral("sysmenuclip_0"), [this] { run("mnopaste"); });
        map.bind(QStringLiteral("sysmenuclip_1"), [this] { run("mnopastnew"); });
        map.bind(QStringLiteral("sysmenufile_6"), [] { QGuiApplication::clipboard()->clear(); });
        map.bind(QStringLiteral("sysmenufile_8"), [this] { comeBack(); });
        map.bind(QStringLiteral("sysmenufile_9"), [this] {
            if (m_ctx.window)
                m_ctx.window->close();
        });
    }

    void goToTray()
    {
        QWidget *w = m_ctx.window;
        // The state is checked again because the call is deferred and the window may have been
        // restored meanwhile.
        if (!w || !w->isMinimized())
            return;
        // The icon is made once and reused; its menu is the map's "sysmenu" menu.
        if (!m_tray) {
            m_tray = new QSystemTrayIcon(this);
            m_tray->setContextMenu(m_map->menu(QStringLiteral("sysmenu")));
            connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
                // Only a single click restores, and only while the window is minimised or hidden.
                if (why == QSystemTrayIcon::Trigger && m_ctx.window && (m_ctx.window->isMinimized() || !m_ctx.window->isVisible()))
                    comeBack();
            });
        }
        m_tray->setIcon(w->windowIcon());
        m_tray->setToolTip(w->windowTitle());
        m_tray->show();
        m_tray->showMessage(QStringLiteral("欢迎使用！"), QStringLiteral("墨舟笔记"), QSystemTrayIcon::Information);
        // The window is hidden only after the tray icon is showing, so there is always a way back.
        w->hide();
    }

    // The window always comes back maximised, whatever it was before.
    void comeBack()
    {
        if (QWidget *w = m_ctx.window) {
            w->showMaximized();
            w->raise();
            w->activateWindow();
        }
        if (m_tray)
            m_tray->hide();
    }

    CommandContext &m_ctx;
    Frmmain *m_main = nullptr;
    CommandMap *m_map = nullptr;
    // Shared by takeCapture in heartbeat and ownCopyMade.
    clipboard::CaptureMemory m_memory;
    QString m_selectionCopied;
    // The guarded pointers go null when their windows delete themselves on close.
    QPointer<Frmclip> m_slots;
    QPointer<Frmbask> m_basket;
    QPointer<Frmclipview> m_viewer;
    PhrasePage *m_phrases = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
};

} // namespace

std::unique_ptr<Feature> makeClipboardCommands(CommandContext &ctx)
{
    return std::make_unique<ClipboardCommands>(ctx);
}

} // namespace app
