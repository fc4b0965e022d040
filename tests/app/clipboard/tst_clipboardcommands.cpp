// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/clipboard/clipboardcommands.h"
#include "app/clipboard/slotwindow.h"
#include "app/shell/filepane.h"
#include "app/shell/windowrules.h"

#include "windowsession.h"

#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;
using platform::Prompter;

namespace {

// Test fixture built on the shared family session for app::makeClipboardCommands; it adds helpers
// that copy text, run one tick, browse to a scratch folder and read back the slot window's
// captions and numbers.
struct Session : test::FamilySession<app::makeClipboardCommands> {
    // Puts text on the system clipboard directly, not through any command, so the tests can tell
    // it apart from the program's own Copy.
    void copy(const QString &text) { QGuiApplication::clipboard()->setText(text); }
    // Runs the window's timed work once with the current time; the capture tests call it after
    // each copy instead of waiting for a timer.
    void tick() { window->tick(QDateTime::currentDateTime()); }
    // Browses a folder of the session's own.
    QString browse()
    {
        // The folder sits under the session's dir, so each test gets its own docs folder; mkpath
        // also succeeds when the folder is already there.
        const QString folder = dir.filePath(u"docs"_s);
        QDir().mkpath(folder);
        auto *pane = window->findChild<app::FilePane *>();
        pane->setFolder(folder);
        // Blocks until the pane has listed the folder, so saving into the browsed folder can start
        // straight after.
        pane->waitForListing();
        return folder;
    }
    // Looked up again on each call by object name, so it returns whatever child carries that name
    // at the time.
    app::Frmclip *slotWindow() { return window->findChild<app::Frmclip *>(u"Frmclip"_s); }
    // Action texts in bar order; slotsFillAndClear compares them with shortened captions such as
    // "A..".
    QStringList captions()
    {
        QStringList c;
        for (QAction *a : slotWindow()->slotBar()->actions())
            c << a->text();
        return c;
    }
    // Every entry of Combo1, the slot numbers the clear button picks from; after clearing one slot
    // of three this is {"1","2"}.
    QStringList numbers()
    {
        auto *box = control<QComboBox>(slotWindow(), u"Combo1"_s);
        QStringList n;
        for (int i = 0; i < box->count(); ++i)
            n << box->itemText(i);
        return n;
    }
};

} // namespace

// Each test builds its own Session, so settings, editor text and files do not carry over; only the
// system clipboard is shared, and init clears it.
class TestClipboardCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function; the clipboard is process-wide, and leftover text would
    // otherwise be captured on the next test's first tick.
    void init() { QGuiApplication::clipboard()->clear(); }

    void captureToEndOfFile()
    {
        Session s;
        // With "=" as the separator style, each captured text is followed by a line of 60 of that
        // character.
        s.settings->write(app::keys::separatorStyle, u"="_s);
        s.editor().setText(u"前文"_s);
        s.editor().setSelStart(0);
        // The caret is set to 0 first: with mnoiline checked, the capture still lands at the end,
        // giving 前文abc rather than abc前文.
        s.action(u"mnoiline"_s)->setChecked(true);
        s.trigger(u"mnopaste"_s);
        // Starting the mode from the menu also checks its toolbar twin, t3jianshi.
        QVERIFY(s.action(u"t3jianshi"_s)->isChecked());
        s.copy(u"abc"_s);
        s.tick();
        // Expected after one capture: old text, copied text, CRLF, 60 separator characters, CRLF.
        const QString once = u"前文abc\r\n"_s + QString(60, u'=') + u"\r\n"_s;
        QCOMPARE(s.editor().text(), once);
        // A second tick with the clipboard unchanged must not insert abc again.
        s.tick();
        QCOMPARE(s.editor().text(), once);

        // What the program copied itself stays out, the same text copied again too.
        s.editor().select(0, 2);
        // 前文 is copied through the program's own Copy command, so the next tick skips it; the same
        // text copied again from outside is skipped too, and the editor still equals once.
        s.trigger(u"mnecopy"_s);
        s.tick();
        s.copy(u"前文"_s);
        s.tick();
        QCOMPARE(s.editor().text(), once);

        // Switching to the other mode releases this one and takes the clipboard again.
        s.trigger(u"mnopastnew"_s);
        // mnopastnew and mnopaste exclude each other: turning on one unchecks the other and its
        // toolbar button.
        QVERIFY(!s.action(u"mnopaste"_s)->isChecked());
        QVERIFY(!s.action(u"t3jianshi"_s)->isChecked());
    }

    // The editing box's own copy key goes through the Copy command, so its text is the own copy too;
    // the selection copy copies a selection once, not over a later copy made elsewhere.
    void ownCopyByKeyAndSelectionCopy()
    {
        Session s;
        s.editor().setText(u"甲乙丙"_s);
        s.trigger(u"mnopaste"_s);
        s.editor().select(0, 2);
        // QTRY polls until the Copy action has followed the new selection before the key is
        // pressed.
        QTRY_VERIFY(s.action(u"mnecopy"_s)->isEnabled());
        // Ctrl+C on the editor widget must go through mnecopy, so the tick after it does not
        // insert 甲乙 a second time.
        QTest::keyClick(s.editor().widget(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"甲乙"_s);
        s.tick();
        QCOMPARE(s.editor().text(), u"甲乙丙"_s);

        // Triggering the checkable mnopaste again unchecks it, so only mnoselcopy acts on the next
        // ticks.
        s.trigger(u"mnopaste"_s);
        s.trigger(u"mnoselcopy"_s);
        s.editor().select(1, 2);
        // select(1, 2) covers 乙丙, and one tick copies it to the clipboard.
        s.tick();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"乙丙"_s);
        s.copy(u"elsewhere"_s);
        // The selection has not changed, so this tick leaves the outside copy in place instead of
        // copying 乙丙 over it.
        s.tick();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"elsewhere"_s);
    }

    // Boundary rows: the first title is 21 characters raw but 19 after trimming and is saved,
    // while 20 characters are not, so the limit is counted after trimming.
    void titleSavesGatheredText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("saved");
        QTest::newRow("19 characters") << u"  "_s + QString(19, u'章') << true;
        QTest::newRow("20 characters") << QString(20, u'章') << false;
    }
    void titleSavesGatheredText()
    {
        QFETCH(QString, title);
        QFETCH(bool, saved);
        Session s;
        const QString folder = s.browse();
        s.editor().setText(u"  正文一段。  "_s);
        s.trigger(u"mnopastnew"_s);
        s.copy(title);
        s.tick();
        // The saved file is named after the trimmed title, with .txt, in the browsed folder.
        const QString path = folder + u"/"_s + title.trimmed() + u".txt"_s;
        QCOMPARE(QFileInfo::exists(path), saved);
        if (!saved) {
            // Gathered at the caret, which the new text left at the start.
            QCOMPARE(s.editor().text(), title + u"\r\n  正文一段。  "_s);
            return;
        }
        // Saved layout: a leading CRLF, the title after eight spaces, a blank line, then the body
        // trimmed and indented by four spaces.
        const QString composed = u"\r\n        "_s + title + u"\r\n\r\n    正文一段。"_s;
        QCOMPARE(QString::fromUtf8(s.bytesOf(path)), composed);
        // After saving, the editor is empty and the document has no current path.
        QCOMPARE(s.editor().text(), QString());
        QVERIFY(s.window->document().currentPath().isEmpty());
        // Nothing gathered is lost: undo brings the saved text back into the editor.
        s.window->editHistory().undo();
        QCOMPARE(s.editor().text(), composed);
    }

    void overwriteNoKeepsEverything()
    {
        Session s;
        const QString folder = s.browse();
        const QString path = s.write(u"docs/第一章.txt"_s, "old");
        s.window->document().setCurrentPath(folder + u"/gathered.txt"_s);
        s.editor().setText(u"正文"_s);
        s.trigger(u"mnopastnew"_s);
        // Queues No as the answer to the next prompt, which is the overwrite question.
        s.answer(Prompter::Answer::No);
        s.copy(u"第一章"_s);
        s.tick();
        // The prompt names the full path of the existing file.
        QCOMPARE(s.messages(), QStringList{u"当前文件夹中已经存在:"_s + path + u"文件，要覆盖吗?   "_s});
        // Declining leaves the file bytes, the editor text and the current path exactly as they
        // were.
        QCOMPARE(s.bytesOf(path), "old"_ba);
        QCOMPARE(s.editor().text(), u"正文"_s);
        QCOMPARE(s.window->document().currentPath(), folder + u"/gathered.txt"_s);
        // The declined title is not asked about again every second.
        s.tick();
        // The next tick sees the same declined title and asks no second time.
        QCOMPARE(s.messages().size(), 1);
    }

    // The number box sits in the gap of "清空第 … 个" and covers none of its characters.
    void numberBoxLeavesTheCaptionReadable()
    {
        Session s;
        s.trigger(u"mntclipboard"_s);
        app::Frmclip *w = s.slotWindow();
        auto *button = s.control<QPushButton>(w, u"Cmdclear_1"_s);
        auto *box = s.control<QComboBox>(w, u"Combo1"_s);
        const QString caption = button->text();
        QVERIFY(caption.startsWith(u"清空第 "_s) && caption.endsWith(u" 个"_s));
        const QFontMetrics m(button->font());
        // Assumes the button centres its caption: a button 120 wide with a caption 80 wide puts
        // the text 20 pixels in from the button's left edge.
        const int textLeft = button->x() + (button->width() - m.horizontalAdvance(caption)) / 2;
        QVERIFY(box->x() >= textLeft + m.horizontalAdvance(u"清空第"_s));
        QVERIFY(box->geometry().right() < textLeft + m.horizontalAdvance(caption) - m.horizontalAdvance(u"个"_s));
        // The box must also stay at least 16 pixels wide to show a number.
        QVERIFY(box->width() >= 16);
    }

    void slotsFillAndClear()
    {
        Session s;
        s.trigger(u"mntclipboard"_s);
        app::Frmclip *w = s.slotWindow();
        QVERIFY(w && w->isVisible());
        QVERIFY(s.action(u"t3clip"_s)->isChecked());
        // The second A matches a stored slot and is not added, so three slots remain; captions
        // trim leading spaces and keep at most eight characters, then add "..", even for short
        // texts.
        for (const QString &t : {u"A"_s, u"B"_s, u"A"_s, u"   十二个汉字的长标题文字"_s}) {
            s.copy(t);
            w->captureTick();
        }
        QCOMPARE(s.captions(), (QStringList{u"A.."_s, u"B.."_s, u"十二个汉字的长标.."_s}));

        // Clearing slot 2 of 3: texts 1 and 3 stay, the numbers shrink, the clipboard is emptied.
        s.control<QComboBox>(w, u"Combo1"_s)->setEditText(u"2"_s);
        s.control<QPushButton>(w, u"Cmdclear_1"_s)->click();
        QCOMPARE(w->store().texts(), (QStringList{u"A"_s, u"   十二个汉字的长标题文字"_s}));
        QCOMPARE(s.captions(), (QStringList{u"A.."_s, u"十二个汉字的长标.."_s}));
        QCOMPARE(s.numbers(), (QStringList{u"1"_s, u"2"_s}));
        // Height is two slot rows of 335 twips plus 625 twips for the rest of the window,
        // converted to pixels.
        QCOMPARE(w->height(), app::twipsToPixels(2 * 335 + 625));
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());

        // A slot click puts its text back and shows it whole in the tip.
        w->slotBar()->actions().at(1)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"   十二个汉字的长标题文字"_s);
        QCOMPARE(s.control<QLabel>(w, u"Lblclip"_s)->text(), u"   十二个汉字的长标题文字"_s);
    }

    void slotWindowAtScreenEdgeWhileMinimised()
    {
        Session s;
        s.window->showMinimized();
        s.trigger(u"mntclipboard"_s);
        app::Frmclip *w = s.slotWindow();
        // While the main window is minimised, the slot window opens 1000 twips from the top, with
        // its frame against the screen's right edge.
        QCOMPARE(w->frameGeometry().top(), app::twipsToPixels(1000));
        QCOMPARE(w->frameGeometry().right(), s.window->screen()->geometry().right());
    }

    void twentySixthCopyRefused()
    {
        Session s;
        s.trigger(u"mntclipboard"_s);
        app::Frmclip *w = s.slotWindow();
        for (int i = 1; i <= 26; ++i) {
            s.copy(QString::number(i));
            w->captureTick();
        }
        // The 26th copy is refused: the store stays at 25, one message is shown and the clipboard
        // is emptied.
        QCOMPARE(w->store().count(), 25);
        QCOMPARE(s.messages(), QStringList{u" 你已经存满25次剪切板数据，不能再存了，请清空一些再存吧!  "_s});
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        s.control<QComboBox>(w, u"Combo1"_s)->setEditText(u"1"_s);
        s.control<QPushButton>(w, u"Cmdclear_1"_s)->click();
        s.copy(u"new"_s);
        w->captureTick();
        // Slot numbers start at 1: clearing slot 1 leaves 24, and the new copy becomes number 25.
        QCOMPARE(w->store().text(25), u"new"_s);

        // Closed by its close box: the menu item and the button are released.
        w->close();
        // Closing the window also unchecks the menu item and the toolbar button.
        QVERIFY(!s.action(u"mntclipboard"_s)->isChecked());
        QVERIFY(!s.action(u"t3clip"_s)->isChecked());
    }

    void basketDrops_data()
    {
        QTest::addColumn<bool>("breaks");
        QTest::addColumn<QString>("expected");
        // With nextline checked, each drop is followed by two CRLFs; without it, drops are joined
        // directly, and the leading spaces of "  乙" are dropped in both cases.
        QTest::newRow("line breaks after drops") << true << u"甲\r\n\r\n乙\r\n\r\n"_s;
        QTest::newRow("no line breaks") << false << u"甲乙"_s;
    }
    void basketDrops()
    {
        QFETCH(bool, breaks);
        QFETCH(QString, expected);
        Session s;
        s.trigger(u"mntoleover"_s);
        QCOMPARE(s.action(u"mntoleover"_s)->text(), u"隐藏拖放篮(&T)"_s);
        QVERIFY(s.action(u"t3ant"_s)->isChecked());
        QWidget *basket = s.window->findChild<QWidget *>(u"Frmbask"_s);
        QVERIFY(basket);
        s.control<QAction>(basket, u"nextline"_s)->setChecked(breaks);
        auto *box = s.control<QPlainTextEdit>(basket, u"Text1"_s);
        box->setPlainText(u"甲"_s);
        // The basket moves each drop into the editor and then empties its own box; QTRY waits for
        // that.
        QTRY_VERIFY(box->toPlainText().isEmpty());
        box->setPlainText(u"  乙"_s);
        QTRY_VERIFY(box->toPlainText().isEmpty());
        QCOMPARE(s.editor().text(), expected);

        s.trigger(u"mntoleover"_s);
        QCOMPARE(s.action(u"mntoleover"_s)->text(), u"拖放篮(&T)..."_s);
        QVERIFY(!s.action(u"t3ant"_s)->isChecked());
    }

    void basketKeepsSelection()
    {
        Session s;
        s.editor().setText(u"一个词语"_s);
        s.editor().select(2, 2);
        s.trigger(u"mntoleover"_s);
        QWidget *basket = s.window->findChild<QWidget *>(u"Frmbask"_s);
        s.control<QAction>(basket, u"nextline"_s)->setChecked(false);
        s.control<QPlainTextEdit>(basket, u"Text1"_s)->setPlainText(u"甲"_s);
        // The drop does not replace the selected 词语; 甲 is placed after it.
        QTRY_COMPARE(s.editor().text(), u"一个词语甲"_s);
    }

    void phraseLibrary()
    {
        Session s;
        s.write(u"data/phrase.txt"_s, "\xc4\xfa\xba\xc3\r\n\r\n\xb4\xcb\xd6\xc2\xbe\xb4\xc0\xf1\r\n");
        s.control<QTabBar>(s.window.get(), u"TabStrip"_s)->setCurrentIndex(1);
        auto *tree = s.control<QTreeView>(s.window.get(), u"TreeView"_s);
        // The tree shows two rows for this file, so the empty line between its entries is not
        // listed.
        QCOMPARE(tree->model()->rowCount(), 2);

        // A click inserts at the caret, with a paragraph break when asked for.
        s.trigger(u"mnnextline_0"_s);
        const QModelIndex hello = tree->model()->index(0, 0);
        tree->setCurrentIndex(hello);
        Q_EMIT tree->clicked(hello);
        QCOMPARE(s.editor().text(), u"您好\r\n"_s);

        // Three adds: 51 characters are refused with one message, 您好 is already listed and is not
        // added again, and " 祝好 " is trimmed and added, giving three rows.
        s.copy(QString(51, u'字'));
        s.trigger(u"mnnextline_1"_s);
        s.copy(u"您好"_s);
        s.trigger(u"mnnextline_1"_s);
        s.copy(u" 祝好 "_s);
        s.trigger(u"mnnextline_1"_s);
        QCOMPARE(s.messages(), QStringList{u" 剪贴板中文字太多，不能加入短语库!   "_s});
        QCOMPARE(tree->model()->rowCount(), 3);

        // Deleting asks first; No keeps the phrase.
        tree->setCurrentIndex(tree->model()->index(1, 0));
        s.answer(Prompter::Answer::No);
        s.trigger(u"mnnextline_2"_s);
        QCOMPARE(tree->model()->rowCount(), 3);
        s.answer(Prompter::Answer::Yes);
        s.trigger(u"mnnextline_2"_s);
        QCOMPARE(tree->model()->rowCount(), 2);
        QCOMPARE(s.messages().last(), u"你真的要删除选定的短语吗，请确认!  "_s);

        s.trigger(u"mnnextline_3"_s);
        // The remaining phrases are written back one per line, each ending in CRLF, with no blank
        // lines.
        QCOMPARE(s.bytesOf(s.dir.filePath(u"data/phrase.txt"_s)), "您好\r\n祝好\r\n"_ba);
    }

    void windowOpeningCommandReleasesTop()
    {
        Session s;
        s.window->show();
        s.trigger(u"mnotop"_s);
        QVERIFY(s.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(s.action(u"t3top"_s)->isChecked());
        s.trigger(u"mntoleover"_s);
        QVERIFY(!s.action(u"mnotop"_s)->isChecked());
        QVERIFY(!s.action(u"t3top"_s)->isChecked());
        // Opening the basket turns always-on-top off, both menu and toolbar; a Qt widget is hidden
        // when its window flags change, so the test also checks that the window is visible again.
        QVERIFY(!s.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(s.window->isVisible());
    }

    void trayComeBackMaximises()
    {
        Session s;
        s.window->showMinimized();
        s.trigger(u"sysmenufile_8"_s);
        QVERIFY(s.window->isVisible());
        // sysmenufile_8 shows a minimised main window again, maximised.
        QVERIFY(s.window->windowState().testFlag(Qt::WindowMaximized));
    }
};

QTEST_MAIN(TestClipboardCommands)
#include "tst_clipboardcommands.moc"
