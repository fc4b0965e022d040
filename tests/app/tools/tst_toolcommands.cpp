// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tools/toolcommands.h"
#include "app/shell/filepane.h"
#include "app/tools/inputwindow.h"
#include "app/tools/filesearchwindow.h"
#include "app/shell/mainwindow.h"
#include "app/tools/sortwindow.h"
#include "app/settings/settingsstore.h"
#include "app/cli/textcli.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include "windowsession.h"
#include "toolrun.h"
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QGroupBox>
#include <QListView>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QClipboard>
#include <QTextEdit>
#include <QGuiApplication>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using Shown = platform::ScriptedPrompter::Shown;

namespace {


// Session points its features at this array, so the array must outlive every Session, and at
// namespace scope it does. Only the tool commands are installed, so every menu item these tests
// trigger comes from that one factory.
const app::FeatureFactory kFeatures[] = {app::makeToolCommands};

struct Session : test::WindowSession {
    // The constructor hands the base a UTF-8 codepage setting. It also sets features before any
    // test calls start().
    Session() : WindowSession({{u"codepage"_s, u"UTF-8"_s}}) { features = kFeatures; }
    // The visible tool window of that name.
    QDialog *toolWindow(const QString &name)
    {
        // findChildren searches the whole window tree by object name. A hidden dialog of the same
        // name is passed over, so a window closed earlier is never returned.
        for (QDialog *w : window->findChildren<QDialog *>(name)) {
            if (w->isVisible())
                return w;
        }
        // Null when no window of that name is showing, which sortNeedsASelection relies on.
        return nullptr;
    }
    // Near the left edge: a radio button or check box takes clicks on its mark and caption only,
    // and a layout may make it wider than those.
    static void click(QWidget *w, const QString &button)
    {
        // The point is six pixels in from the left and halfway down. Push buttons take it too,
        // since they answer a click anywhere on them.
        auto *b = control<QAbstractButton>(w, button);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
};

using CliRun = test::ToolRun;
// The result carries the exit status and the bytes written to standard output and standard error.
CliRun runCli(const QStringList &args, const QByteArray &input)
{
    return test::runTool(args, input);
}

// A tree with the cases a search must tell apart: letter case, dot files and folders, a folder
// whose name matches, a link back into the tree, a pipe.
QString makeTree(const QString &root)
{
    // Each file holds its own relative name as content, so a test that opens one can tell which
    // file it got. fileSearchWindow expects sub/c.txt to read as "sub/c.txt".
    for (const char *file : {"a.txt", "B.TXT", "note.md", ".dot.txt", "sub/c.txt", "sub/deeper/d.txt", ".hidden/e.txt"}) {
        const QString path = QDir(root).filePath(QString::fromLatin1(file));
        // Creates the parent folders of the nested names first; nothing else here makes sub,
        // sub/deeper or .hidden.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(file);
    }
    // A folder, not a file, whose name still fits *.txt. The scan lists it but finds nothing
    // inside.
    QDir(root).mkpath(u"z.txt"_s);
    // The link points back at sub. folderScan's star-dot-star row lists it by name but never walks
    // through it, so sub's files appear only once.
    QFile::link(QDir(root).filePath(u"sub"_s), QDir(root).filePath(u"link"_s));
    ::mkfifo(QFile::encodeName(QDir(root).filePath(u"pipe.txt"_s)).constData(), 0600);
    // Returned so a caller can build the tree and keep its root in one expression.
    return root;
}

// Stands in for the desktop's browser.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    // URLs in the order the handler received them, compared whole at the end of hyperlink.
    QList<QUrl> opened;

public Q_SLOTS:
    // Registered by name through QDesktopServices::setUrlHandler, which calls a slot taking this
    // one QUrl argument.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// Every window test builds its own Session, so no document, settings or window state is carried
// from one test to the next.
class TestTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shiftInsertInsertsThePath()
    {
        Session s;
        const QString path = s.write(u"named.txt"_s, "abc");
        s.start({path});
        // The clipboard holds other text, so a plain paste would show up as "clipboard" instead of
        // the path.
        QGuiApplication::clipboard()->setText(u"clipboard"_s);
        // A caret at 3 is the end of "abc", so the path must land right after it.
        s.editor().setSelStart(3);
        s.editor().widget()->setFocus();
        QTest::keyClick(s.editor().widget(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(s.editor().text(), u"abc"_s + path);
    }

    // A GBK table in the user's data folder; the annotation is one change to undo.
    void pinyinFromTheMenu()
    {
        Session s;
        // The table bytes are written in hex with spaces for reading, and the spaces are removed
        // before fromHex.
        s.write(u"data/hzpy.dll"_s, QByteArray::fromHex("d6d07a686f6e670d0ace c4 77656e0d0a"_ba.replace(' ', "")));
        s.start();
        s.editor().setText(u"说中文\r\n"_s);
        // select takes a start and a length: characters 1 and 2, with the line break left outside
        // the selection.
        s.editor().select(1, 2);
        s.trigger(u"mnshztpy"_s);
        // The readings go after the selection, each followed by a space, and they sit ahead of the
        // line break that was kept.
        QCOMPARE(s.editor().text(), u"说中文zhong wen \r\n"_s);
        // No busy cursor is left behind once the command returns.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        s.trigger(u"mneundo"_s);
        QCOMPARE(s.editor().text(), u"说中文\r\n"_s);
    }

    void pinyinWithoutTableChangesNothing()
    {
        Session s;
        s.start();
        s.editor().setText(u"中文"_s);
        s.editor().select(0, 2);
        s.trigger(u"mnshztpy"_s);
        QCOMPARE(s.editor().text(), u"中文"_s);
        // No prompt is shown either: without data/hzpy.dll the command returns quietly.
        QVERIFY(s.prompter.shown().isEmpty());
    }

    void pinyinFromTheCommandLine()
    {
        Session s;
        s.write(u"data/hzpy.dll"_s, u"中zhong\r\n"_s.toUtf8());
        // Runs without start(); the command-line run finds the table the session wrote into its
        // folder.
        const CliRun r = runCli({u"pinyin"_s}, u"中\n中"_s.toUtf8());
        QCOMPARE(r.status, 0);
        // Each input line becomes its readings line followed by the line itself indented two
        // spaces. Blocks are joined by an empty line, and the last block ends without a break
        // because the input did.
        QCOMPARE(QString::fromUtf8(r.out), u"zhong\r\n  中\r\n\r\nzhong\r\n  中"_s);
    }

    // The Options switch puts tone marks on the menu command's readings, which go by word.
    void pinyinTonesFromTheMenu()
    {
        Session s;
        s.write(u"data/hzpy.dll"_s, u"中zhong\r\n"_s.toUtf8());
        s.start();
        // Triggering the Options item turns tones on, and its check mark is that switch's state.
        s.trigger(u"mnopytone"_s);
        QVERIFY(s.action(u"mnopytone"_s)->isChecked());
        s.editor().setText(u"去银行\r\n女儿\r\n"_s);
        s.editor().select(0, s.editor().textLength());
        s.trigger(u"mnshztpy"_s);
        // The table written here knows only 中, yet every character gets a reading. Each block is
        // the readings line, then the characters spaced out under their syllables, then an empty
        // line.
        QCOMPARE(s.editor().text(), u"qù yín háng\r\n去 银   行\r\n\r\nnǚ ér\r\n女 儿\r\n"_s);
    }

    void pinyinOptionsOnTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        // Output is the input followed by one reading per character, each trailed by a space, with
        // no line break added.
        QTest::newRow("tones") << QStringList{u"pinyin"_s, u"--tones"_s} << 0 << u"银行里的女儿yín háng lǐ de nǚ ér "_s;
        // Without --tones the same text reads plain, keeping ü in nü.
        QTest::newRow("by word without") << QStringList{u"pinyin"_s} << 0 << u"银行里的女儿yin hang li de nü er "_s;
        // An unknown option ends the run with status 2 and nothing on standard output. --tone is
        // not taken as short for --tones.
        QTest::newRow("unknown option") << QStringList{u"pinyin"_s, u"--tone"_s} << 2 << QString();
    }
    void pinyinOptionsOnTheCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        Session s;
        s.write(u"data/hzpy.dll"_s, u"中zhong\r\n"_s.toUtf8());
        const CliRun r = runCli(args, u"银行里的女儿"_s.toUtf8());
        QCOMPARE(r.status, status);
        QCOMPARE(QString::fromUtf8(r.out), out);
    }

    // The user's words: the data folder's file, or the one --words names; a wrong line fails the
    // run and says which line it is.
    void pinyinWordsOnTheCommandLine_data()
    {
        QTest::addColumn<QByteArray>("own");   // the data folder's pinyin-words.txt; empty: none
        QTest::addColumn<QString>("named");    // what --words names; empty: no --words
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // With no words file, the default reading cháo yáng is used.
        QTest::newRow("none") << QByteArray() << QString() << 0 << u"朝阳cháo yáng "_s << QString();
        QTest::newRow("the data folder's") << "朝阳 zhāo yáng\n"_ba << QString() << 0 << u"朝阳zhāo yáng "_s << QString();
        // named.txt wins over the data folder's file. Its reading is used as written, untoned yang
        // included, even with --tones.
        QTest::newRow("--words over the data folder's") << "朝阳 zhāo yáng\n"_ba << u"named.txt"_s << 0 << u"朝阳cháo yang "_s
                                                      << QString();
        QTest::newRow("a wrong line") << QByteArray() << u"wrong.txt"_s << 1 << QString() << u"第2行：“朝阳”的拼音须与汉字一一对应"_s;
        // missing.txt is never written, so reading it fails with status 1.
        QTest::newRow("a missing file") << QByteArray() << u"missing.txt"_s << 1 << QString() << u"无法读取"_s;
    }
    void pinyinWordsOnTheCommandLine()
    {
        QFETCH(QByteArray, own);
        QFETCH(QString, named);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        Session s;
        s.write(u"data/hzpy.dll"_s, u"中zhong\r\n"_s.toUtf8());
        if (!own.isEmpty())
            s.write(u"data/pinyin-words.txt"_s, own);
        QStringList args{u"pinyin"_s, u"--tones"_s};
        if (!named.isEmpty()) {
            // Both files are written whenever --words is given; the row only picks which one the
            // option names.
            s.write(u"named.txt"_s, u"朝阳 cháo yang"_s.toUtf8());
            s.write(u"wrong.txt"_s, u"# 注\n朝阳 zhāo\n"_s.toUtf8());
            args << u"--words"_s << s.dir.filePath(named);
        }
        const CliRun r = runCli(args, u"朝阳"_s.toUtf8());
        QCOMPARE(r.status, status);
        QCOMPARE(QString::fromUtf8(r.out), out);
        // An empty expected error is contained in any text, so those rows accept whatever standard
        // error holds. On failure the error output is printed.
        QVERIFY2(QString::fromUtf8(r.err).contains(err), r.err.constData());
    }

    // A wrong line of the user's words is shown by its number, and the selection waits.
    void pinyinWordsWithAWrongLine()
    {
        Session s;
        s.write(u"data/hzpy.dll"_s, u"中zhong\r\n"_s.toUtf8());
        // The first line is good and the second is not. The whole file is refused rather than used
        // in part, so even 朝阳 from the good line is not annotated.
        s.write(u"data/pinyin-words.txt"_s, u"朝阳 zhāo yáng\r\n头发 tóu fx\r\n"_s.toUtf8());
        s.start();
        s.editor().setText(u"朝阳"_s);
        s.editor().select(0, 2);
        s.trigger(u"mnshztpy"_s);
        QCOMPARE(s.editor().text(), u"朝阳"_s);
        // Exactly one message is shown for the bad file.
        QCOMPARE(s.messages().size(), 1);
        QVERIFY2(s.messages().first().contains(u"第2行：“fx”不是拼音音节"_s), qPrintable(s.messages().first()));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // The Options item opens the user's words in the editor, begun with a note; what the user writes
    // and saves there is what the next annotation reads.
    void pinyinWordsFromTheOptionsMenu()
    {
        Session s;
        s.write(u"data/hzpy.dll"_s, u"中zhong\r\n"_s.toUtf8());
        s.start();
        s.trigger(u"mnopywords"_s);
        // The item makes data/pinyin-words.txt the current document, and its text opens with a "#
        // " note even though no such file was written before.
        const QString path = s.dir.filePath(u"data/pinyin-words.txt"_s);
        QCOMPARE(s.window->document().currentPath(), path);
        QVERIFY(s.editor().text().startsWith(u"# "_s));
        // Appends at the very end so the note above stays intact.
        s.editor().setSelStart(s.editor().textLength());
        s.editor().setSelText(u"朝阳 zhāo yáng\r\n"_s);
        s.trigger(u"mnfsave"_s);
        // A fresh document, so the annotation runs on new text and not on the words file just
        // saved.
        s.trigger(u"mnfnew"_s);
        s.editor().setText(u"朝阳"_s);
        s.editor().select(0, 2);
        s.trigger(u"mnshztpy"_s);
        // zhāo from the saved words beats the default cháo. It reads without tone marks because
        // the tones switch was never turned on in this test.
        QCOMPARE(s.editor().text(), u"朝阳zhao yang "_s);
        QVERIFY(s.messages().isEmpty());
    }

    void sortNeedsASelection()
    {
        Session s;
        s.start();
        s.editor().setText(u"b\r\na"_s);
        s.trigger(u"mntsort"_s);
        // With no selection, the message appears and no window opens; the trailing spaces are part
        // of the text.
        QCOMPARE(s.messages(), QStringList{u"请选定要排序的文本后再使用本功能!   "_s});
        QVERIFY(!s.toolWindow(u"Frmsort"_s));
    }

    // The window stays open with the sorted text selected, so a second order applies to it.
    void sortWindowTwoOrders()
    {
        Session s;
        s.start();
        s.editor().setText(u"标题\r\nb\r\na\r\nc\r\n"_s);
        // Characters 4 to 12 are the three lines b, a and c with their breaks, so the heading
        // before them stays out of the sort.
        s.editor().select(4, 9);
        s.trigger(u"mntsort"_s);
        auto *w = qobject_cast<app::Frmsort *>(s.toolWindow(u"Frmsort"_s));
        QVERIFY(w);
        QSignalSpy sorted(w, &app::Frmsort::sorted);
        // Clicks the sort button, then waits up to the spy's default timeout for the window's
        // sorted signal.
        auto sort = [&] {
            Session::click(w, u"Cmdok0"_s);
            return sorted.wait();
        };
        QVERIFY(w->isModal());
        // The separator field stays hidden until the by-separator choice is picked.
        QVERIFY(!Session::control<QLineEdit>(w, u"Text2"_s)->isVisible());
        Session::click(w, u"Option2_1"_s);
        QVERIFY(sort());
        // Option2_1 gives descending order and leaves the heading untouched. Option2_0 then sorts
        // the same lines, still selected, back to ascending.
        QCOMPARE(s.editor().text(), u"标题\r\nc\r\nb\r\na\r\n"_s);
        Session::click(w, u"Option2_0"_s);
        QVERIFY(sort());
        QCOMPARE(s.editor().text(), u"标题\r\na\r\nb\r\nc\r\n"_s);

        // A new selection, not the old one, is what the open window sorts next.
        s.editor().setText(u"c|a|c"_s);
        s.editor().select(0, 5);
        Session::click(w, u"Option1_1"_s);
        QVERIFY(Session::control<QLineEdit>(w, u"Text2"_s)->isVisible());
        Session::click(w, u"Check1"_s);
        // With Check1 ticked, repeats are dropped, so c|a|c gives a|c. The field's separator
        // splits at |, as the result shows.
        QVERIFY(sort());
        QCOMPARE(s.editor().text(), u"a|c"_s);
        Session::click(w, u"Cmdok1"_s);
        // findChild also sees hidden children, so this waits until the window is destroyed, not
        // just closed.
        QTRY_VERIFY(!s.window->findChild<QDialog *>(u"Frmsort"_s));
    }

    // The grid goes after the selection; closing the window, by its close box too, turns the lock on.
    void gridWindow()
    {
        Session s;
        s.start();
        s.editor().setText(u"表"_s);
        s.editor().select(0, 1);
        s.trigger(u"mniexcel"_s);
        QDialog *w = s.toolWindow(u"Frmexcel"_s);
        QVERIFY(w);
        QVERIFY(!w->isModal());
        // With these three choices the grid comes out as two rows of three cells, with a heavy
        // outer frame and light inner rules.
        Session::control<QComboBox>(w, u"Cobexcel_0"_s)->setCurrentIndex(1);
        Session::control<QComboBox>(w, u"Cobexcel_1"_s)->setCurrentIndex(2);
        Session::control<QComboBox>(w, u"Cobexcel_3"_s)->setCurrentIndex(1);
        Session::click(w, u"Cmdexcel_0"_s);
        // The grid goes in on a new line after the selection and ends with a line break.
        QCOMPARE(s.editor().text(),
                 u"表\r\n┏━━┯━━┯━━┓\r\n┃    │    │    ┃\r\n┠──┼──┼──┨\r\n┃    │    │    ┃\r\n┗━━┷━━┷━━┛\r\n"_s);
        // The window stays up after inserting.
        QVERIFY(w->isVisible());
        QAction *lock = s.window->findChild<QAction *>(u"mnoexcel"_s);
        QVERIFY(!lock->isChecked());
        // close() sends the same close event as the close box.
        w->close();
        QVERIFY(lock->isChecked());
    }

    void textToTableFromTheMenu()
    {
        Session s;
        s.start();
        s.editor().setText(u"a\tbb\r\nccc\td"_s);
        s.editor().select(0, s.editor().textLength());
        // The queued answer is taken by the table prompt, whose title is checked next.
        s.prompter.enqueue(u"T"_s);
        s.trigger(u"mntexcel"_s);
        QCOMPARE(s.prompter.shown().last().title, u"文本转换成表格"_s);
        QCOMPARE(s.editor().text(),
                 u"a\tbb\r\nccc\td\r\n┏━━┯━┓\r\n┃   a│bb┃\r\n┠──┼─┨\r\n┃ ccc│ d┃\r\n┗━━┷━┛\r\n"_s);
    }

    void selectionHelpers()
    {
        Session s;
        s.start();
        platform::EditorControl &e = s.editor();
        // Indexes: half-width brackets sit at 0, 2, 4 and 6, full-width ones at 7 and 9 around 甲
        // at 8, then fifty x from 10 to 59.
        e.setText(u"(a(b)c)（甲）"_s + QString(50, u'x'));
        auto run = [&](int start, int length, const char *item) {
            e.select(start, length);
            s.trigger(QString::fromLatin1(item));
            return e.selText();
        };
        // From a selected bracket, the selection runs to just before the nearest bracket of the
        // other kind. From ( at 0 it reaches the ) at 4; from ) at 6 it goes back past the ( at 2;
        // the full-width pair works the same way.
        QCOMPARE(run(0, 1, "mneselpipei"), u"(a(b"_s);
        QCOMPARE(run(6, 1, "mneselpipei"), u"b)c)"_s);
        QCOMPARE(run(9, 1, "mneselpipei"), u"甲）"_s);
        // A selection that is not a bracket stays as it was.
        QCOMPARE(run(1, 1, "mneselpipei"), u"a"_s);
        // With the caret at 4, the selection runs from the start of this one-line text. With the
        // caret at 56, it runs to the end, which is four characters.
        QCOMPARE(run(4, 0, "mneupnr"), u"(a(b"_s);
        QCOMPARE(run(56, 0, "mnedonr"), u"xxxx"_s);

        e.setSelStart(20);
        s.trigger(u"mnedykskw_1"_s);
        // With no mark set, the second item selects from the start up to the caret.
        QCOMPARE(std::pair(e.selStart(), e.selLength()), std::pair(0, 20));
        e.setSelStart(50);
        s.trigger(u"mnedykskw_0"_s);
        e.setSelStart(20);
        s.trigger(u"mnedykskw_1"_s);
        // With the mark at 50 and the caret at 20, the span from the caret up to the mark is
        // selected.
        QCOMPARE(std::pair(e.selStart(), e.selLength()), std::pair(20, 30));
    }

    // Only addresses reach the desktop; anything else, or nothing selected, gets the hint.
    void hyperlink()
    {
        Session s;
        s.start();
        LinkCatcher catcher;
        QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
        QDesktopServices::setUrlHandler(u"javascript"_s, &catcher, "open");
        s.editor().setText(u"见 https://example.com/a 或 javascript:alert(1)"_s);
        // Nothing is selected, so the hint appears and no URL is opened.
        s.trigger(u"mnesuper"_s);
        // Characters 2 to 22 are exactly the https address.
        s.editor().select(2, 21);
        s.trigger(u"mnesuper"_s);
        // Characters 26 to 44 are the javascript text. It is refused with the hint even though a
        // handler for its scheme is installed.
        s.editor().select(26, 19);
        s.trigger(u"mnesuper"_s);
        // The desktop's file search is its file manager on the browsed folder.
        QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
        s.window->findChild<app::FilePane *>()->setFolder(s.dir.path());
        s.trigger(u"mnffindfile"_s);
        // The handlers are removed before the comparisons, because a failing QCOMPARE returns at
        // once. That would leave them pointing at the catcher on this stack frame.
        QDesktopServices::unsetUrlHandler(u"https"_s);
        QDesktopServices::unsetUrlHandler(u"javascript"_s);
        QDesktopServices::unsetUrlHandler(u"file"_s);
        QCOMPARE(catcher.opened, (QList<QUrl>{QUrl(u"https://example.com/a"_s), QUrl::fromLocalFile(s.dir.path())}));
        // Two hints: one for the empty selection, one for the javascript text.
        QCOMPARE(s.messages(), QStringList(2, u"请找到超级链接地址并选定该地址再进行本操作!   "_s));
    }

    void insertPathAndFolderList()
    {
        Session s;
        const QString doc = s.write(u"notes/记事.txt"_s, "x");
        for (const char *name : {"pane/a.txt", "pane/b.txt", "pane/c.txt"})
            s.write(QString::fromLatin1(name), "");
        s.start();
        s.window->document().setCurrentPath(doc);
        QVERIFY(s.window->openFile(doc));
        // The caret goes after the one-character text, so the full path follows it directly.
        s.editor().setSelStart(1);
        s.trigger(u"mnifilename"_s);
        QCOMPARE(s.editor().text(), u"x"_s + doc);
        s.window->findChild<app::FilePane *>()->setFolder(s.dir.filePath(u"pane"_s));
        s.editor().setText(u"列表"_s);
        s.editor().setSelStart(2);
        s.trigger(u"mnilist"_s);
        // The file pane's names go after the caret, each on its own line, in name order, with no
        // break at the end.
        QCOMPARE(s.editor().text(), u"列表\r\na.txt\r\nb.txt\r\nc.txt"_s);
    }

    void insertTextFileWindow()
    {
        Session s;
        s.start();
        s.trigger(u"mnihistry"_s);
        QDialog *w = s.toolWindow(u"Frminput"_s);
        QVERIFY(w);
        const QString hint = u"你未指定默认收藏夹目录，请指定收藏夹目录，可在软件主界面的文件浏览区右键菜单中指定!"_s;
        Session::click(w, u"Cmdsc_1"_s);
        // With no favourites folder set, the insert button puts this hint into the document itself
        // instead of showing a message.
        QCOMPARE(s.editor().text(), hint);
        w->close();

        s.write(u"fav/乙.txt"_s, QByteArray::fromHex("d2d2b5c4c4dac8dd")); // 乙的内容 in GBK
        s.write(u"fav/a.rtf"_s, "{\\rtf1 {\\b RTF} text}");
        s.write(u"fav/skip.ini"_s, "");
        // The favourites folder is set only after the first opening, and the second opening lists
        // it.
        s.settings->write(u"setting"_s, u"defaultdir"_s, s.dir.filePath(u"fav"_s));
        s.editor().setText(QString());
        s.trigger(u"mnihistry"_s);
        w = s.toolWindow(u"Frminput"_s);
        QVERIFY(w);
        auto *list = Session::control<QListWidget>(w, u"File1"_s);
        // Two entries: skip.ini is left out, and a.rtf comes ahead of 乙.txt.
        QCOMPARE(list->count(), 2);
        QCOMPARE(Session::control<QGroupBox>(w, u"Frame1"_s)->title(), u"a.rtf"_s);
        list->setCurrentRow(1);
        QCOMPARE(Session::control<QGroupBox>(w, u"Frame1"_s)->title(), u"乙.txt"_s);
        // Only the preview's selection, two characters from index 1, is inserted.
        static_cast<app::Frminput *>(w)->preview().select(1, 2);
        Session::click(w, u"Cmdsc_1"_s);
        QCOMPARE(s.editor().text(), u"的内"_s);
        list->setCurrentRow(0);
        s.editor().setText(QString());
        Session::click(w, u"Cmdsc_1"_s);
        // With nothing selected in the preview, the whole file goes in as plain text. The RTF bold
        // does not carry over, and an unset bold state would also fail this check.
        QCOMPARE(s.editor().text(), u"RTF text"_s);
        QVERIFY(!s.editor().selBold().value_or(true));
    }

    void folderScan_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("found");
        // Results come folder by folder: the root's names first, sorted without regard to case
        // with dot names ahead, then sub, then sub/deeper.
        QTest::newRow("txt: any case, dot files, matching folder; no dot folder, link or pipe")
            << u"*.txt"_s
            << QStringList{u".dot.txt"_s, u"a.txt"_s, u"B.TXT"_s, u"z.txt"_s, u"sub/c.txt"_s, u"sub/deeper/d.txt"_s};
        // Folders are listed along with files. .hidden and link appear by name but are not
        // entered, and pipe.txt is never listed.
        QTest::newRow("star dot star: every file and folder, no . or ..")
            << u"*.*"_s
            << QStringList{u".dot.txt"_s, u".hidden"_s, u"a.txt"_s, u"B.TXT"_s, u"link"_s, u"note.md"_s, u"sub"_s,
                           u"z.txt"_s, u"sub/c.txt"_s, u"sub/deeper"_s, u"sub/deeper/d.txt"_s};
        // Patterns split at the semicolon, with the space after it dropped. ? stands for one
        // character, so a, B and z qualify and .dot does not.
        QTest::newRow("pattern list") << u"?.txt; *.md"_s << QStringList{u"a.txt"_s, u"B.TXT"_s, u"note.md"_s, u"z.txt"_s, u"sub/c.txt"_s, u"sub/deeper/d.txt"_s};
        QTest::newRow("nothing matches") << u"*.rtf"_s << QStringList();
    }
    void folderScan()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, found);
        // The folder and makeTree's tree are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString root = makeTree(dir.path());
        app::FolderScan scan(root, pattern);
        QStringList paths;
        // An expired deadline still scans one folder a call: the walk goes on in steps.
        while (!scan.atEnd())
            paths += scan.advance(QDeadlineTimer(0));
        for (QString &p : paths)
            p = QDir(root).relativeFilePath(p);
        QCOMPARE(paths, found);
    }

    void folderScanOfNothing()
    {
        QTemporaryDir dir;
        // An empty folder yields nothing on the first step.
        QVERIFY(app::FolderScan(dir.path(), u"*.*"_s).advance(QDeadlineTimer(0)).isEmpty());
        // A root that does not exist is at its end before any step.
        QVERIFY(app::FolderScan(dir.filePath(u"missing"_s), u"*.*"_s).atEnd());
    }

    void fileSearchWindow()
    {
        Session s;
        const QString root = makeTree(s.dir.filePath(u"tree"_s));
        s.start();
        s.trigger(u"mnidrive"_s);
        auto *w = static_cast<app::Frmlist *>(s.toolWindow(u"Frmlist"_s));
        QVERIFY(w);
        auto *folder = Session::control<QLineEdit>(w, u"Text1"_s);
        // The folder field starts with a path ending in a slash.
        QVERIFY(folder->text().endsWith(u'/'));
        folder->setText(root);
        Session::control<QComboBox>(w, u"Combo1"_s)->setEditText(u"*.txt"_s);

        // The same button stops a running search, which leaves the list empty.
        Session::click(w, u"Cmdfind_0"_s);
        QVERIFY(w->isSearching());
        QCOMPARE(Session::control<QPushButton>(w, u"Cmdfind_0"_s)->text(), u"停止(&T)"_s);
        Session::click(w, u"Cmdfind_0"_s);
        QVERIFY(!w->isSearching());
        QVERIFY(w->paths().isEmpty());
        // The stopped search still sets the title, with a count of 0.
        QCOMPARE(w->windowTitle(), u"共找到符合类型为： \"*.txt\" 的文件： 0 个"_s);

        QSignalSpy finished(w, &app::Frmlist::searchFinished);
        Session::click(w, u"Cmdfind_0"_s);
        QVERIFY(finished.wait());
        // Six results: the same files folderScan finds for *.txt.
        QCOMPARE(w->paths().size(), 6);
        QCOMPARE(w->windowTitle(), u"共找到符合类型为： \"*.txt\" 的文件： 6 个"_s);
        QCOMPARE(Session::control<QPushButton>(w, u"Cmdfind_0"_s)->text(), u"搜索(&F)"_s);

        auto *list = Session::control<QListView>(w, u"List1"_s);
        auto choose = [&](const QString &path) {
            // Rows follow the order of paths(), so a path's index there is its row.
            list->setCurrentIndex(list->model()->index(int(w->paths().indexOf(path)), 0));
        };
        // Items of the list's menu are found by the number in their object name.
        auto menuItem = [&](int i) { Session::control<QMenu>(w, u"czwj"_s)->findChild<QAction *>(u"mnuczwj_%1"_s.arg(i))->trigger(); };
        const QString a = root + u"/a.txt"_s;

        // Delete asks first; No keeps file and entry.
        choose(a);
        s.prompter.enqueue(QVariant::fromValue(platform::Prompter::Answer::No));
        menuItem(4);
        // The confirmation is a prompt titled 请确认, and the file is still there after answering No.
        QCOMPARE(s.prompter.shown().last().title, u"请确认"_s);
        QVERIFY(QFile::exists(a));
        s.prompter.enqueue(QVariant::fromValue(platform::Prompter::Answer::Yes));
        menuItem(4);
        QVERIFY(!QFile::exists(a));
        QVERIFY(!w->paths().contains(a));

        // Renamed in its folder, the entry follows; moved elsewhere, it goes.
        const QString b = root + u"/B.TXT"_s, renamed = root + u"/乙.txt"_s;
        choose(b);
        // The queued answer is the new full path. It stays in the same folder, so the entry is
        // renamed in place.
        s.prompter.enqueue(renamed);
        menuItem(5);
        QVERIFY(QFile::exists(renamed));
        QVERIFY(w->paths().contains(renamed));
        choose(renamed);
        // A path in sub is a move to another folder, so the entry leaves the list.
        s.prompter.enqueue(QString(root + u"/sub/乙.txt"_s));
        menuItem(5);
        QVERIFY(!w->paths().contains(renamed));

        // A found file opens as the document, after the save question.
        const QString c = root + u"/sub/c.txt"_s;
        s.editor().setText(u"未存的文字"_s);
        choose(c);
        // Cancel at the save question leaves the unsaved text in place and opens nothing.
        s.prompter.enqueue(QVariant::fromValue(platform::Prompter::Answer::Cancel));
        menuItem(1);
        QCOMPARE(s.editor().text(), u"未存的文字"_s);
        s.prompter.enqueue(QVariant::fromValue(platform::Prompter::Answer::No));
        // No discards the unsaved text and c.txt opens. Its content is its own relative name, and
        // the document counts as unmodified.
        menuItem(1);
        QCOMPARE(s.editor().text(), u"sub/c.txt"_s);
        QCOMPARE(s.window->document().currentPath(), c);
        QVERIFY(!s.window->document().isModified());

        // A click puts the path after the selection.
        s.editor().setSelStart(s.editor().textLength());
        const QRect rect = list->visualRect(list->model()->index(int(w->paths().indexOf(c)), 0));
        // A single click on the row is enough; the check retries until the inserted path appears.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_COMPARE(s.editor().text(), u"sub/c.txt"_s + c + u"\r\n"_s);

        s.editor().setText(u"表"_s);
        s.editor().select(0, 1);
        menuItem(8);
        // Every found path goes after the selection, each line ended by a break.
        QCOMPARE(s.editor().text(), u"表\r\n"_s + w->paths().join(u"\r\n"_s) + u"\r\n"_s);
        menuItem(9);
        QVERIFY(w->paths().isEmpty());
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::newRow("descending without repeats")
            << QStringList{u"sort"_s, u"--desc"_s, u"--unique"_s} << u"ab\nabc\nb"_s << 0 << u"b\r\nabc\r\nab\r\n"_s;
        // Split at the given separator, the parts are rejoined with it and no break is added.
        QTest::newRow("separator") << QStringList{u"sort"_s, u"--sep"_s, u","_s} << u"c,a,b"_s << 0 << u"a,b,c"_s;
        // Two orders at once are refused with status 2, and so is --sep without a value.
        QTest::newRow("two orders") << QStringList{u"sort"_s, u"--desc"_s, u"--random"_s} << u"a"_s << 2 << QString();
        QTest::newRow("separator missing") << QStringList{u"sort"_s, u"--sep"_s} << u"a"_s << 2 << QString();
        // table splits cells at tabs by default. A single argument names another separator, as the
        // comma row shows.
        QTest::newRow("table of tabs") << QStringList{u"table"_s} << u"a\tb\n"_s << 0 << u"┏━┯━┓\r\n┃ a│ b┃\r\n┗━┷━┛\r\n"_s;
        QTest::newRow("table of commas") << QStringList{u"table"_s, u","_s} << u"a,b"_s << 0 << u"┏━┯━┓\r\n┃ a│ b┃\r\n┗━┷━┛\r\n"_s;
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, input);
        QFETCH(int, status);
        QFETCH(QString, output);
        const CliRun r = runCli(args, input.toUtf8());
        QCOMPARE(r.status, status);
        QCOMPARE(QString::fromUtf8(r.out), output);
    }
};

QTEST_MAIN(TestTools)
#include "tst_toolcommands.moc"
