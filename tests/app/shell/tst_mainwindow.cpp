// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/mainwindow.h"
#include "app/settings/settingsstore.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include "windowsession.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

#include <memory>

using namespace Qt::StringLiterals;
using platform::Prompter;
using Answer = platform::Prompter::Answer;

namespace {

using Session = test::WindowSession;

} // namespace

// Each test builds its own WindowSession: starting settings, files written into its folder, queued
// answers for the prompter, and the window it starts.
class TestFrmmain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no settings given, the window starts maximised, the pane switch is checked, and each
    // listed switch is off.
    void firstRunDefaults()
    {
        Session s;
        app::Frmmain &w = s.start();
        QCOMPARE(w.objectName(), u"Frmmain"_s);
        QCOMPARE(w.windowTitle(), u" 墨舟笔记(Quillet)2012 V7.20"_s);
        QVERIFY(w.findChild<QTextEdit *>(u"Rtftext1"_s));
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        QVERIFY(s.action(u"mnoleftlist"_s)->isChecked());
        QVERIFY(!s.action(u"fdd"_s)->isVisible());
        for (const char *sw : {"mnosystray", "mnoiline", "mnoboard", "mnosave", "mnswindows", "mnshistory"})
            QVERIFY2(!s.action(QString::fromLatin1(sw))->isChecked(), sw);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(!w.findChild<QToolBar *>(u"Toolb_%1"_s.arg(i))->isHidden());
        // Starting writes data/fontlist.ini into the session folder.
        QVERIFY(QFile::exists(s.dir.filePath(u"data/fontlist.ini"_s)));
        QVERIFY(s.editor().text().isEmpty());
        // The action text carries its shortcut after a tab.
        QCOMPARE(s.action(u"mneundo"_s)->text(), u"撤销(&U)\tCtrl+Z"_s);
        QCOMPARE(s.action(u"mnfnew"_s)->shortcut(), QKeySequence(u"Ctrl+N"_s));
        QCOMPARE(s.action(u"mneredo"_s)->shortcut(), QKeySequence(u"Ctrl+U"_s));
    }

    // A settings file with a damaged line is read as far as it can be, said once, and closing writes
    // back everything it held.
    void damagedSettingsKeptThroughClosing()
    {
        Session s;
        // The NUL damages one line of [recent]; 6000 keys in [mine] follow, and [setting] comes
        // last.
        QByteArray bytes = "[recent]\nhistory(0)=/nowhere/a.txt\nbroken\0line\n[mine]\n"_ba;
        for (int i = 0; i < 6000; ++i)
            bytes += "k" + QByteArray::number(i) + "=v\n";
        bytes += "[setting]\nmnshistory=True\nmemoryls=True\n";
        s.write(u"quillet.ini"_s, bytes);
        app::Frmmain &w = s.start();
        QCOMPARE(w.findChild<QLabel *>(u"StBar_2"_s)->text(), u"设置文件已损坏：能读的设置已读入，其余内容原样保留"_s);
        // The switch is still read from [setting], past the damaged line.
        QVERIFY(s.action(u"mnshistory"_s)->isChecked());
        QVERIFY(w.close());
        const QByteArray after = Session::bytesOf(s.dir.filePath(u"quillet.ini"_s));
        // first() takes everything before [setting]; closing must leave that prefix byte for byte.
        QVERIFY(after.startsWith(bytes.first(bytes.indexOf("[setting]"))));
        QVERIFY(after.contains("memoryls=True\n"));
        // The recent entry standing before the damaged line survives the close.
        QCOMPARE(app::SettingsStore(s.dir.filePath(u"quillet.ini"_s)).read(u"recent"_s, u"history(0)"_s),
                 u"/nowhere/a.txt"_s);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("opens");
        // %1 is replaced by the written file's path.
        QTest::newRow("quoted path with blanks") << QStringList{u"\"%1\""_s} << true;
        QTest::newRow("unquoted path with blanks") << QStringList{u"%1"_s} << true;
        QTest::newRow("blank") << QStringList{u"  "_s} << false;
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, opens);
        Session s;
        const QString path = s.write(u"my notes.txt"_s, "第一回"_ba);
        for (QString &a : args)
            a = a.arg(path);
        // The blanks inside the path split it into two arguments, as a shell without quotes would.
        if (!args.first().startsWith(u'"') && args.first().contains(u' '))
            args = args.first().split(u' ');
        app::Frmmain &w = s.start(args);
        // A blank argument opens nothing, so the editor stays empty.
        QCOMPARE(s.editor().text() == u"第一回"_s, opens);
        if (opens) {
            // The title is the file name, "->", then the folder with a trailing slash.
            QCOMPARE(w.windowTitle(), u"my notes.txt->%1/ [墨舟笔记(Quillet)2012]"_s.arg(s.dir.path()));
            QVERIFY(!w.document().isModified());
            QCOMPARE(w.document().recent().entry(0), path);
        }
    }

    void saveQuestionOnNew_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("onDisk");
        // Cancel keeps the edited text and the file; No discards the edit unsaved; Yes saves it
        // before the new document.
        QTest::newRow("cancel keeps everything") << int(Answer::Cancel) << u"original+"_s << "original"_ba;
        QTest::newRow("no discards") << int(Answer::No) << QString() << "original"_ba;
        QTest::newRow("yes saves first") << int(Answer::Yes) << QString() << "original+"_ba;
    }
    void saveQuestionOnNew()
    {
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(QByteArray, onDisk);
        // UTF-8 makes the saved bytes exactly "original+".
        Session s({{u"codepage"_s, u"UTF-8"_s}});
        const QString path = s.write(u"a.txt"_s, "original");
        s.start({path});
        // Position 8 is just past "original", so the edit appends "+".
        s.editor().setSelStart(8);
        s.editor().setSelText(u"+"_s);
        QVERIFY(s.window->document().isModified());
        s.answer(Answer(answer));
        s.action(u"mnfnew"_s)->trigger();
        QCOMPARE(s.prompter.shown().last().text, u"文件已改变,是否保存?"_s);
        QCOMPARE(s.editor().text(), text);
        QCOMPARE(s.bytesOf(path), onDisk);
        // A cancelled new document keeps the file's title, so the title is checked only when the
        // new document went ahead.
        if (answer != int(Answer::Cancel))
            QCOMPARE(s.window->windowTitle(), u"  墨舟笔记(Quillet)2008"_s);
    }

    // The file is read-only, so the save before the new document fails, and the new document is
    // not made.
    void failedSaveKeepsDocument()
    {
        Session s;
        const QString path = s.write(u"ro.txt"_s, "keep");
        QFile::setPermissions(path, QFile::ReadOwner);
        s.start({path});
        s.editor().setText(u"precious"_s);
        s.answer(Answer::Yes);
        s.action(u"mnfnew"_s)->trigger();
        QCOMPARE(s.editor().text(), u"precious"_s);
        QCOMPARE(s.bytesOf(path), "keep"_ba);
    }

    void saveAsProposesFirstLine()
    {
        Session s({{u"codepage"_s, u"UTF-8"_s}});
        s.start();
        // The blank lines are skipped; the first line with text gives the proposed name.
        s.editor().setText(u"\r\n\r\nHello\r\nworld"_s);
        const QString target = s.dir.filePath(u"out.txt"_s);
        // The queued path answers the save dialog with another name than the one proposed.
        s.prompter.enqueue(target);
        s.action(u"mnfsave"_s)->trigger(); // untitled: Save As
        QVERIFY(s.prompter.shown().last().detail.endsWith(u"/Hello.txt"_s));
        // The text is written as it stands, CR LF breaks included.
        QCOMPARE(s.bytesOf(target), "\r\n\r\nHello\r\nworld"_ba);
        QCOMPARE(s.window->document().currentPath(), target);
        // Cancelling Save As leaves the document untitled and switches automatic saving off.
        s.action(u"mnosave"_s)->setChecked(true);
        // No answer is queued, so this Save As is cancelled.
        s.action(u"mnfsavas"_s)->trigger();
        QVERIFY(s.window->document().currentPath().isEmpty());
        QVERIFY(!s.action(u"mnosave"_s)->isChecked());
    }

    void readOnlyTargetReported()
    {
        Session s;
        const QString path = s.write(u"ro.txt"_s, "keep");
        // Read-only for owner and group, so the save is refused before anything is written.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        s.start({path});
        s.editor().setText(u"changed"_s);
        s.action(u"mnfsave"_s)->trigger();
        QCOMPARE(s.prompter.shown().last().text, u" 文件只读，请取消只读属性后再保存或另存为其它文件!  "_s);
        QCOMPARE(s.prompter.shown().last().icon, Prompter::Icon::Critical);
        QCOMPARE(s.bytesOf(path), "keep"_ba);
        // The refused save leaves the document marked modified.
        QVERIFY(s.window->document().isModified());
        // A missing folder is the other common failure.
        s.window->document().setCurrentPath(s.dir.filePath(u"gone/x.txt"_s));
        s.action(u"mnfsave"_s)->trigger();
        QVERIFY(s.prompter.shown().last().text.startsWith(u"指定的磁盘驱动器不可用!"_s));
    }

    void recentList()
    {
        Session s;
        s.start();
        QStringList paths;
        // Six files: one more than the list keeps.
        for (int i = 0; i < 6; ++i)
            paths << s.write(u"f%1.txt"_s.arg(i), QByteArray::number(i));
        for (const QString &p : paths)
            QVERIFY(s.window->openFile(p));
        app::RecentFiles &recent = s.window->document().recent();
        // Newest first, five entries: the first file opened is dropped.
        QCOMPARE(recent.entries(), (QStringList{paths[5], paths[4], paths[3], paths[2], paths[1]}));
        // history(4) holds the oldest of the five kept.
        QCOMPARE(s.settings->read(u"recent"_s, u"history(4)"_s), paths[1]);
        QVERIFY(s.action(u"fdd"_s)->isVisible());
        // Reopening a listed file keeps the order.
        s.action(u"history_2"_s)->trigger();
        QCOMPARE(s.editor().text(), u"3"_s);
        QCOMPARE(recent.entry(0), paths[5]);
        // A vanished file: the message, and the document as it was, still belonging to its own file.
        QFile::remove(paths[4]);
        // history_1 is paths[4], just removed.
        s.action(u"history_1"_s)->trigger();
        QCOMPARE(s.prompter.shown().last().text, u"抱歉，可能该文件已被删除或移到其它地址!   "_s);
        QCOMPARE(s.window->document().currentPath(), paths[3]);
        QCOMPARE(s.editor().text(), u"3"_s);
        // Clearing the list hides the list's items.
        s.action(u"mnfclear"_s)->trigger();
        QVERIFY(!s.action(u"fdd"_s)->isVisible());
        QVERIFY(!s.action(u"history_0"_s)->isVisible());
    }

    void undoRedo()
    {
        Session s;
        s.start();
        platform::EditorControl &ed = s.editor();
        ed.widget()->setFocus();
        // Two typed characters, yet one undo removes only "b".
        QTest::keyClicks(ed.widget(), u"ab"_s);
        s.action(u"mneundo"_s)->trigger();
        QCOMPARE(ed.text(), u"a"_s);
        // Undo leaves the caret where the undone text began.
        QCOMPARE(ed.selStart(), 1);
        s.action(u"mneredo"_s)->trigger();
        QCOMPARE(ed.text(), u"ab"_s);
        QCOMPARE(ed.selStart(), 2);
        QCOMPARE(ed.selLength(), 0);
        // Ctrl+Z in the editor is the same Undo.
        QTest::keyClick(ed.widget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed.text(), u"a"_s);
        s.action(u"mneredo"_s)->trigger();
        // A paragraph break is restored without being selected.
        QTest::keyClick(ed.widget(), Qt::Key_Return);
        s.action(u"mneundo"_s)->trigger();
        s.action(u"mneredo"_s)->trigger();
        QCOMPARE(ed.text(), u"ab\r\n"_s);
        QCOMPARE(ed.selStart(), 4);
        QCOMPARE(ed.selLength(), 0);
        // A whole-text command comes back whole.
        ed.setText(u"完全不同的文本"_s);
        s.action(u"mneundo"_s)->trigger();
        QCOMPARE(ed.text(), u"ab\r\n"_s);
        // The text matches an earlier state, yet the document stays modified.
        QVERIFY(s.window->document().isModified());
        // A new edit after undo empties the redo list.
        ed.setSelStart(0);
        ed.setSelText(u"x"_s);
        // Redo does nothing here: "x" stays and nothing undone comes back.
        s.action(u"mneredo"_s)->trigger();
        QCOMPARE(ed.text(), u"xab\r\n"_s);
        // Loading a document starts a fresh history.
        const QString path = s.write(u"doc.txt"_s, "loaded");
        QVERIFY(s.window->openFile(path));
        // Undo right after a load has nothing to take back.
        s.action(u"mneundo"_s)->trigger();
        QCOMPARE(ed.text(), u"loaded"_s);
    }

    void pasteUndoSelectsOnRedo()
    {
        Session s;
        s.start();
        platform::EditorControl &ed = s.editor();
        ed.setText(u"xy"_s);
        ed.setSelStart(1);
        QGuiApplication::clipboard()->setText(u"12345"_s);
        ed.paste();
        QCOMPARE(ed.text(), u"x12345y"_s);
        s.action(u"mneundo"_s)->trigger();
        QCOMPARE(ed.text(), u"xy"_s);
        // Undo of a paste puts the caret back at the insertion point.
        QCOMPARE(ed.selStart(), 1);
        s.action(u"mneredo"_s)->trigger();
        QCOMPARE(ed.selStart(), 1);
        // Redo selects the five pasted characters.
        QCOMPARE(ed.selLength(), 5);
    }

    void heartbeat()
    {
        // savetime 1 with autosave on; UTF-8 makes the saved bytes exactly "v2".
        Session s({{u"savetime"_s, u"1"_s}, {u"autosave"_s, u"True"_s}, {u"codepage"_s, u"UTF-8"_s}});
        const QString path = s.write(u"auto.txt"_s, "v1");
        app::Frmmain &w = s.start({path});
        QVERIFY(s.action(u"mnosave"_s)->isChecked());
        // tick takes the time as an argument, so the test never depends on the clock.
        const QDate d(2026, 1, 2);
        w.tick(QDateTime(d, QTime(10, 30, 0)));
        QCOMPARE(w.statusPanel(9)->text(), u"☆★☆★"_s);
        w.tick(QDateTime(d, QTime(10, 30, 1)));
        // Panel 9 alternates its pattern from tick to tick.
        QCOMPARE(w.statusPanel(9)->text(), u"★☆★☆"_s);
        w.tick(QDateTime(d, QTime(10, 31, 0)));
        // On a whole minute, the panel shows the time.
        QVERIFY(w.statusPanel(9)->text().contains(u"10:31"_s));
        s.editor().setText(u"v2"_s);
        // 56 ticks here, after the 3 above, make 59 ticks with no save; the 60th saves. Every tick
        // carries the same 11:00:00, so the interval is counted in ticks, not clock time.
        for (int i = 4; i < 60; ++i)
            w.tick(QDateTime(d, QTime(11, 0, 0)));
        QCOMPARE(s.bytesOf(path), "v1"_ba);
        w.tick(QDateTime(d, QTime(11, 0, 0)));
        QCOMPARE(s.bytesOf(path), "v2"_ba);
    }

    void statusLineAndColumn()
    {
        Session s;
        app::Frmmain &w = s.start();
        QStringList lines;
        for (int i = 1; i <= 40; ++i)
            lines << u"line %1"_s.arg(i);
        s.editor().setText(lines.join(u"\r\n"_s));
        // lineIndex(2) is the start of the third line, as lines count from 0.
        s.editor().setSelStart(s.editor().lineIndex(2));
        // The status panels are refreshed by this call, so the test makes it itself.
        w.refreshSelectionState();
        QCOMPARE(w.statusPanel(3)->text(), u"行:3/40"_s);
        QCOMPARE(w.statusPanel(4)->text(), u"列:1"_s);
    }

    void saveIntervalEntry_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored");
        // Only 1 to 30 is accepted; anything else keeps the stored 5.
        QTest::newRow("zero refused") << u"0"_s << u"5"_s;
        QTest::newRow("31 refused") << u"31"_s << u"5"_s;
        QTest::newRow("text refused") << u"abc"_s << u"5"_s;
        QTest::newRow("30 accepted") << u"30"_s << u"30"_s;
        // Fractions are rounded: 2.6 is stored as "3".
        QTest::newRow("2.6 rounds to 3") << u"2.6"_s << u"3"_s;
    }
    void saveIntervalEntry()
    {
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        Session s({{u"savetime"_s, u"5"_s}});
        s.start();
        s.prompter.enqueue(answer);
        s.action(u"mnssavetime"_s)->trigger();
        QCOMPARE(s.prompter.shown().last().title, u"自动存盘设置"_s);
        // The dialog offers the current value as its default.
        QCOMPARE(s.prompter.shown().last().detail, u"5"_s);
        QCOMPARE(s.settings->read(u"setting"_s, u"savetime"_s), stored);
    }

    void switchesWriteAtOnce()
    {
        Session s;
        s.start();
        // This switch writes memoryls as soon as it is clicked.
        s.action(u"mnshistory"_s)->trigger();
        QCOMPARE(s.settings->read(u"setting"_s, u"memoryls"_s), u"True"_s);
        // mntoolbar_1 hides Toolb_2 and writes toolb2, leaving toolb1 True.
        s.action(u"mntoolbar_1"_s)->trigger();
        QVERIFY(s.window->findChild<QToolBar *>(u"Toolb_2"_s)->isHidden());
        QCOMPARE(s.settings->read(u"setting"_s, u"toolb2"_s), u"False"_s);
        QCOMPARE(s.settings->read(u"setting"_s, u"toolb1"_s), u"True"_s);
        // F12 twice puts the pane back as it was.
        QWidget *pane = s.window->findChild<QWidget *>(u"Framcontr"_s);
        // A checked mnoleftlist goes with a hidden pane.
        const bool hidden = s.action(u"mnoleftlist"_s)->isChecked();
        QCOMPARE(pane->isHidden(), hidden);
        s.action(u"mnoleftlist"_s)->trigger();
        QCOMPARE(s.action(u"mnoleftlist"_s)->isChecked(), !hidden);
        QCOMPARE(pane->isHidden(), !hidden);
        s.action(u"mnoleftlist"_s)->trigger();
        QCOMPARE(pane->isHidden(), hidden);
        // A click on a status panel other than the eighth switches it too.
        QTest::mouseClick(s.window->statusPanel(3), Qt::LeftButton);
        QCOMPARE(pane->isHidden(), !hidden);
        // Panel 8 leaves the pane as it is.
        QTest::mouseClick(s.window->statusPanel(8), Qt::LeftButton);
        QCOMPARE(pane->isHidden(), !hidden);
    }

    // Each switch keeps its mark under its own key; some save it at the click, the others only when
    // the window closes.
    void switchesKeepTheirMarks_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("writtenAtClick");
        QTest::newRow("tray") << u"mnosystray"_s << u"minsystray"_s << true;
        // The key names differ from the item names; addline and autoboard are written only at
        // closing.
        QTest::newRow("separator line") << u"mnoiline"_s << u"addline"_s << false;
        QTest::newRow("clipboard") << u"mnoboard"_s << u"autoboard"_s << false;
        QTest::newRow("auto-save") << u"mnosave"_s << u"autosave"_s << true;
        QTest::newRow("window place") << u"mnswindows"_s << u"mnswindows"_s << true;
        QTest::newRow("recent files") << u"mnshistory"_s << u"memoryls"_s << true;
        QTest::newRow("pane at start") << u"mnsstart"_s << u"startleft"_s << true;
        QTest::newRow("open last file") << u"mnsopen"_s << u"autoopen"_s << true;
        QTest::newRow("pinyin tones") << u"mnopytone"_s << u"pinyintone"_s << true;
    }
    void switchesKeepTheirMarks()
    {
        QFETCH(QString, item);
        QFETCH(QString, key);
        QFETCH(bool, writtenAtClick);
        // Setting the key to True makes the switch start checked.
        Session s({{key, u"True"_s}});
        s.start();
        QVERIFY(s.action(item)->isChecked());
        s.trigger(item);
        QVERIFY(!s.action(item)->isChecked());
        // Before the close, the file holds False only for switches that write at the click.
        QCOMPARE(s.settings->read(u"setting"_s, key), writtenAtClick ? u"False"_s : u"True"_s);
        QVERIFY(s.window->close());
        // Closing writes every switch.
        QCOMPARE(s.settings->read(u"setting"_s, key), u"False"_s);
    }

    void shellSignals()
    {
        Session s;
        app::Frmmain &w = s.start();
        QSignalSpy ticked(&w, &app::Frmmain::ticked);
        QSignalSpy selection(&w, &app::Frmmain::selectionChanged);
        QSignalSpy loaded(&w, &app::Frmmain::documentLoaded);
        const QDateTime now(QDate(2026, 1, 2), QTime(10, 31, 0));
        // ticked carries the time given to tick.
        w.tick(now);
        QCOMPARE(ticked.size(), 1);
        QCOMPARE(ticked.first().first().toDateTime(), now);
        w.refreshSelectionState();
        QCOMPARE(selection.size(), 1);
        const QString path = s.write(u"a.txt"_s, "text");
        QVERIFY(w.openFile(path));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.last().first().toString(), path);
        // A new document also emits documentLoaded, with an empty path.
        s.action(u"mnfnew"_s)->trigger();
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded.last().first().toString(), QString());
    }

    void closingAsks()
    {
        Session s;
        s.start();
        s.editor().setText(u"unsaved"_s);
        // Cancel refuses the close, and close() returns false.
        s.answer(Answer::Cancel);
        QVERIFY(!s.window->close());
        QCOMPARE(s.prompter.shown().last().text, u"当前文档尚未保存!是否保存？"_s);
        QCOMPARE(s.prompter.shown().last().title, u"系统提示"_s);
        // fontname is in the file despite the cancelled close, while backcolor appears only after
        // a close that goes through.
        QVERIFY(s.settings->contains(u"setting"_s, u"fontname"_s));
        QVERIFY(!s.settings->contains(u"setting"_s, u"backcolor"_s));
        s.answer(Answer::No);
        QVERIFY(s.window->close());
        QVERIFY(s.settings->contains(u"setting"_s, u"backcolor"_s));
    }

    // The text colour chosen with 默认显示字体 comes back at the next start; the desktop's own is
    // not written down.
    void textColourIsKept()
    {
        // 255 reads as pure red, so red is the lowest byte of the stored number.
        Session s({{u"fontcolor"_s, u"255"_s}});
        s.start();
        QWidget *view = s.editor().widget();
        QCOMPARE(view->palette().color(QPalette::Text), QColor(255, 0, 0));
        QPalette p = view->palette();
        p.setColor(QPalette::Text, QColor(0, 0, 255));
        view->setPalette(p);
        QVERIFY(s.window->close());
        // Blue (0, 0, 255) is stored as 255 << 16 = 16711680.
        QCOMPARE(s.settings->read(u"setting"_s, u"fontcolor"_s), u"16711680"_s);

        Session plain;
        plain.start();
        QVERIFY(plain.window->close());
        // The key is written empty, not left out, so the fallback "none" is not returned.
        QCOMPARE(plain.settings->read(u"setting"_s, u"fontcolor"_s, u"none"_s), QString());
    }

    void opensFixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        const QString chapterTitle = u"甄士隐梦幻识通灵"_s;
        QTest::newRow("gbk") << u"text/hongloumeng-ch01.gbk.txt"_s << chapterTitle;
        QTest::newRow("utf8") << u"text/hongloumeng-ch01.utf8.txt"_s << chapterTitle;
        QTest::newRow("utf8 with mark") << u"text/hongloumeng-ch01.utf8bom.txt"_s << chapterTitle;
        QTest::newRow("utf16le") << u"text/hongloumeng-ch01.utf16le-bom.txt"_s << chapterTitle;
        QTest::newRow("utf16be") << u"text/hongloumeng-ch01.utf16be-bom.txt"_s << chapterTitle;
        // An RTF file whose Chinese text is given in GBK escapes.
        QTest::newRow("rtf gbk escapes") << u"rtf/wordpad-msftedit_zh-gbk_bullets_RtfParserTest_8.rtf"_s << u"新功能"_s;
    }
    void opensFixtures()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        Session s;
        s.start();
        QVERIFY(s.window->openFile(QStringLiteral(QUILLET_FIXTURES "/") + file));
        const QString text = s.editor().text();
        QVERIFY(text.contains(expected));
        // Every encoding must decode with no replacement character, no leading byte-order mark,
        // and a CR before each LF.
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
        QVERIFY(!text.startsWith(QChar(0xFEFF)));
        QVERIFY(!text.contains(QRegularExpression(u"[^\r]\n"_s)));
        // Opening a file does not mark it modified.
        QVERIFY(!s.window->document().isModified());
    }

    void droppedFilesOpenInTurn()
    {
        Session s;
        s.start();
        const QString a = s.write(u"a.txt"_s, "first");
        const QString b = s.write(u"b.txt"_s, "second");
        // The modified text is replaced by the dropped files with no question asked.
        s.editor().setText(u"modified, never asked about"_s);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
        QWidget *viewport = s.editor().widget()->viewport();
        // A drop is delivered only to the target its drag entered.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        // The drag must be accepted, or the drop is not delivered.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // Both files open in turn: the last ends on screen, and the first stands second in the
        // recent list.
        QCOMPARE(s.editor().text(), u"second"_s);
        QCOMPARE(s.window->document().currentPath(), b);
        QCOMPARE(s.window->document().recent().entry(1), a);
        QVERIFY(s.prompter.shown().isEmpty());
    }

    void tableLockOverwrites_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // A wide character takes the place of two narrow ones before the │.
        QTest::newRow("wide over two narrow") << u"ab│"_s << u"中"_s << u"中│"_s;
        // A narrow character over a wide one leaves a blank to keep the │ in its column.
        QTest::newRow("narrow over wide leaves a blank") << u"中│"_s << u"x"_s << u"x │"_s;
        // With only one narrow place before the │, a wide character is not typed.
        QTest::newRow("no room before a line") << u"a│"_s << u"中"_s << u"a│"_s;
    }
    void tableLockOverwrites()
    {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Session s;
        s.start();
        s.action(u"mnoexcel"_s)->setChecked(true);
        s.editor().setText(text);
        s.editor().setSelStart(0);
        s.editor().widget()->setFocus();
        // Key 0 with text delivers the character the way an input method would.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(s.editor().widget(), &press);
        QCOMPARE(s.editor().text(), expected);
        // Enter moves instead of breaking the line.
        QTest::keyClick(s.editor().widget(), Qt::Key_Return);
        QCOMPARE(s.editor().text(), expected);
    }

    void unreadableFileLeavesDocument()
    {
        Session s;
        s.start();
        s.editor().setText(u"keep"_s);
        QVERIFY(!s.window->openFile(s.dir.filePath(u"missing.txt"_s)));
        // A folder path fails like a missing file, and the text is kept.
        QVERIFY(!s.window->openFile(s.dir.path()));
        QCOMPARE(s.editor().text(), u"keep"_s);
    }
};

// QTEST_MAIN makes a QApplication for the window's widgets.
QTEST_MAIN(TestFrmmain)
#include "tst_mainwindow.moc"
