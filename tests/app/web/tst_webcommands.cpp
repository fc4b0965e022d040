// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/web/webcommands.h"
#include "app/shell/filepane.h"
#include "app/shell/mainwindow.h"
#include "app/web/pagewindow.h"
#include "document/mtextutf.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "web/textpage.h"

#include "statusbarlog.h"
#include "windowsession.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace Qt::StringLiterals;
using Answer = platform::Prompter::Answer;

namespace {

// Session installs only this factory, so the window under test gets the web commands and nothing
// from other features.
const app::FeatureFactory kFeatures[] = {app::makeWebCommands};

struct Session : test::WindowSession {
    // Every session starts with the codepage preset to UTF-8, and the caller's presets are
    // appended after it; the page header checked in pageWindowDefaultsAndConversion depends on
    // that codepage.
    explicit Session(const QList<std::pair<QString, QString>> &presets = {})
        : WindowSession(QList<std::pair<QString, QString>>{{u"codepage"_s, u"UTF-8"_s}} + presets)
    {
        features = kFeatures;
    }
    // Reads the text of the status bar label named StBar_2; it assumes the window has that label
    // and dereferences the result without a check.
    QString panel2() { return window->findChild<QLabel *>(u"StBar_2"_s)->text(); }
    // A page window closed earlier in the same test can still be among the window's children, as
    // in batchStopsAtTheLastFile, so only a visible one counts; null means no page window is open.
    app::Frmhtml *pageWindow()
    {
        for (app::Frmhtml *w : window->findChildren<app::Frmhtml *>(u"Frmhtml"_s)) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }
};

// Stands in for the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Registers this object as the handler for each scheme, so QDesktopServices::openUrl hands
    // those addresses to the slot instead of the desktop. The slot is looked up by the name "open"
    // at run time, so the string must match the slot below.
    explicit UrlCatcher(std::initializer_list<const char *> schemes)
    {
        for (const char *s : schemes) {
            m_schemes << QString::fromLatin1(s);
            QDesktopServices::setUrlHandler(m_schemes.last(), this, "open");
        }
    }
    // Unregisters every scheme so that later code falls back to the desktop's handler. Each test
    // declares the catcher after the Session, so it is destroyed first.
    ~UrlCatcher() override
    {
        for (const QString &s : std::as_const(m_schemes))
            QDesktopServices::unsetUrlHandler(s);
    }
    // Every address handed over, in the order the calls came.
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }

private:
    QStringList m_schemes;
};

} // namespace

class TestWebCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With nothing selected the command only shows its message. The selection of 19 characters
    // from index 2 spans "url=" and all the escapes, and the expected text shows that the "url="
    // prefix is replaced along with them. A single undo brings back the whole original, so the
    // replacement is one undo step.
    void decodeSelection()
    {
        Session s;
        s.start();
        s.editor().setText(u"看 url=%D6%D0%CE%C4%41 了"_s);
        s.trigger(u"mnwebtxt"_s);
        QCOMPARE(s.messages(), QStringList{u"    请先选定一段网页密文再执行本功能!   "_s});
        s.editor().select(2, 19);
        s.trigger(u"mnwebtxt"_s);
        QCOMPARE(s.editor().text(), u"看 中文A 了"_s);
        s.trigger(u"mneundo"_s);
        QCOMPARE(s.editor().text(), u"看 url=%D6%D0%CE%C4%41 了"_s);
    }

    // The skeleton is a new, untitled document, so preview refuses until it is saved as a page.
    void newPageThenPreview()
    {
        Session s;
        const QString page = s.write(u"saved.HTML"_s, "<p>x</p>");
        s.start({page});
        // Catches file addresses, so the preview is recorded and no browser starts.
        UrlCatcher catcher{"file"};
        // The page opened at start is replaced by the skeleton, which has no path and no unsaved
        // change; that is why the first preview below is refused.
        s.trigger(u"mnfnewhtm"_s);
        QCOMPARE(s.editor().text(), web::pageSkeleton());
        QVERIFY(s.window->document().currentPath().isEmpty());
        QVERIFY(!s.window->document().isModified());
        s.trigger(u"mntexplorer"_s);
        QCOMPARE(s.messages(), QStringList{u"请打开一个网页文件或将你所编辑的   \r\n文件保存为网页文件后再使用本功能!  "_s});
        QVERIFY(catcher.opened.isEmpty());
        // The upper-case .HTML suffix is still accepted as a page, so this preview goes through
        // and opens the file's local address.
        QVERIFY(s.window->document().openDocument(page));
        s.trigger(u"mntexplorer"_s);
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(page)});
    }

    void pageToTextOpensTheText()
    {
        Session s;
        // The folder name holds a dot and the file name holds two, so the test can show where the
        // text file's name is cut.
        const QString page = s.write(u"v1.2/news.page.htm"_s, "<html><body>\n<p>  \xe4\xb8\xad&NBSP;\xe6\x96\x87</p>\n<a\nhref=x>\xe9\x93\xbe</a>\n</body>");
        s.start();
        // The queued answer is the file name the open dialog returns.
        s.prompter.enqueue(page);
        s.trigger(u"mnfhtmlr"_s);
        // news.page.htm becomes news.TXT: the file name is cut at its first dot, while the dot in
        // the folder v1.2 is left alone, and the text file lands beside the page.
        const QString text = QDir(s.dir.path()).filePath(u"v1.2/news.TXT"_s);
        QCOMPARE(s.window->document().currentPath(), text);
        // The upper-case &NBSP; entity becomes a blank, a tag broken over several lines is still
        // removed, the paragraph's two leading blanks survive, and every line ends in CRLF.
        QCOMPARE(s.editor().text(), u"  中 文\r\n链\r\n"_s);
        // The first prompt shown is the open dialog, and its filter offers only .htm and .html.
        QCOMPARE(s.prompter.shown().first().title, u"网页|*.htm;*.html"_s);
    }

    void failedConversionKeepsTheDocument()
    {
        Session s;
        s.start();
        s.editor().setText(u"mine"_s);
        // The document starts unchanged, so the one queued answer is left for the file name.
        s.window->document().setModified(false);
        s.prompter.enqueue(s.dir.filePath(u"gone.htm"_s));
        s.trigger(u"mnfhtmlr"_s);
        // The error goes to panel 2, and the document keeps its text and stays untitled.
        QVERIFY2(s.panel2().startsWith(u"转换出错: "_s), qPrintable(s.panel2()));
        QCOMPARE(s.editor().text(), u"mine"_s);
        QVERIFY(s.window->document().currentPath().isEmpty());
    }

    // The status bar is out of sight while the page is converted and comes back with the outcome on
    // panel 2, whether the conversion worked or not.
    void pageToTextHidesTheStatusBarMeanwhile_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("outcome");
        // The first row converts a page that exists; the second names a file that is never
        // written, so the conversion fails.
        QTest::newRow("converted") << u"p.htm"_s << u"写入文件"_s;
        QTest::newRow("failed") << u"gone.htm"_s << u"转换出错: "_s;
    }

    void pageToTextHidesTheStatusBarMeanwhile()
    {
        QFETCH(QString, page);
        QFETCH(QString, outcome);
        Session s;
        s.write(u"p.htm"_s, "<p>x</p>");
        s.start();
        // Records every hide and show of the window's status bar from here on, together with panel
        // 2's text at the moment it is shown.
        test::StatusBarLog log(*s.window);
        s.prompter.enqueue(s.dir.filePath(page));
        s.trigger(u"mnfhtmlr"_s);
        // Exactly one hide and one show: the bar is not flashed in between.
        QCOMPARE(log.entries.size(), 2);
        QCOMPARE(log.entries.first(), u"hidden"_s);
        QVERIFY2(log.entries.last().startsWith(u"shown: "_s + outcome), qPrintable(log.entries.last()));
        QVERIFY(!s.window->statusBar()->isHidden());
    }

    void compressOpensAndTrims()
    {
        Session s;
        // Lines with leading and trailing blanks, an empty line, a line that starts with a tab and
        // a final LF.
        const QString page = s.write(u"c.html"_s, "  <p> a </p>  \n\n\t<b> \n");
        s.start();
        s.prompter.enqueue(page);
        // Unlike the page-to-text conversion, this command opens the page itself as the document.
        s.trigger(u"mnfhtmlz"_s);
        QCOMPARE(s.window->document().currentPath(), page);
        // Leading and trailing blanks go but the leading tab stays, inner blanks stay, and every
        // LF becomes CRLF. The empty line after the final LF also ends in CRLF, so four line ends
        // come out of three LFs.
        QCOMPARE(s.editor().text(), u"<p> a </p>\r\n\r\n\t<b>\r\n\r\n"_s);
        // The text now differs from the file on disk, so the document is marked modified.
        QVERIFY(s.window->document().isModified());
    }

    void webSearchEncodesAndSwitchesCaptureOn()
    {
        Session s;
        s.start();
        // Catches file addresses as well as https, so that if the file search address set below
        // were followed it would show up here.
        UrlCatcher catcher{"https", "file"};
        s.editor().setText(u"中文 a&b"_s);
        // The six characters from index 0 are the whole text, and they become the prompt's preset
        // text.
        s.editor().select(0, 6);
        // A null answer stands for Cancel: nothing opens and clipboard capture (mnopaste) stays
        // off.
        s.prompter.enqueue(QVariant()); // cancelled: nothing happens
        s.trigger(u"mnfwebzy"_s);
        QVERIFY(catcher.opened.isEmpty());
        QVERIFY(!s.action(u"mnopaste"_s)->isChecked());
        s.prompter.enqueue(u"中文 a&b#x"_s);
        s.trigger(u"mnfwebzy"_s);
        QCOMPARE(s.prompter.shown().last().detail, u"中文 a&b"_s);
        QCOMPARE(catcher.opened.size(), 1);
        // The query is UTF-8 percent-encoded and appended to the default search address. The blank
        // becomes %20, and & and # are escaped too, so they cannot split the query or cut it off
        // as a fragment.
        QCOMPARE(catcher.opened[0].toString(QUrl::FullyEncoded),
                 u"https://www.baidu.com/baidu?ie=utf-8&word=%E4%B8%AD%E6%96%87%20a%26b%23x"_s);
        // Once a page has opened, clipboard capture is switched on.
        QVERIFY(s.action(u"mnopaste"_s)->isChecked());
        // A search address that is no web address is not followed.
        s.settings->write(u"setting"_s, u"searchurl"_s, u"file:///etc/passwd?"_s);
        s.prompter.enqueue(u"k"_s);
        s.trigger(u"mnfwebzy"_s);
        // The file address is not used; the search still goes to the default https address.
        QCOMPARE(catcher.opened.last().scheme(), u"https"_s);
    }

    // Offscreen, as on a desktop without a browser or xdg-open, nothing takes the address: the user
    // is told so, and clipboard capture is not switched on for a page that never opened.
    void webSearchWithoutBrowserSaysSo()
    {
        Session s;
        s.start();
        s.prompter.enqueue(u"关键词"_s);
        s.trigger(u"mnfwebzy"_s);
        // Two prompts: the search box and then the message that no browser was found.
        QCOMPARE(s.prompter.shown().size(), 2);
        const auto &box = s.prompter.shown().last();
        QCOMPARE(box.kind, platform::ScriptedPrompter::Shown::Kind::Message);
        QVERIFY2(box.text.contains(u"没有找到网页浏览器或 xdg-open"_s), qPrintable(box.text));
        // The message shows the address with the keyword unencoded.
        QVERIFY2(box.text.contains(u"https://www.baidu.com/baidu?ie=utf-8&word=关键词"_s), qPrintable(box.text));
        QVERIFY(!s.action(u"mnopaste"_s)->isChecked());
    }

    void pageWindowDefaultsAndConversion()
    {
        QTemporaryDir books;
        for (const char *name : {"a.txt", "b.text"}) {
            QFile f(QDir(books.path()).filePath(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly);
            // Both files get the same text: two blanks between two words, an empty line and a <
            // that must be escaped.
            f.write("甲  乙\r\n\r\na<b\r\n");
        }
        // The pane lists the books folder with a filter that lets both files through.
        Session s({{u"defaultdir"_s, books.path()}, {u"filegl"_s, u"*.*"_s}});
        s.start();
        UrlCatcher catcher{"file"};
        app::FilePane *pane = s.window->findChild<app::FilePane *>();
        // The pane's list may not be filled yet when start returns, so the check polls until it
        // is.
        QTRY_COMPARE(pane->entries(), (QStringList{u"a.txt"_s, u"b.text"_s}));
        pane->setSelectedIndex(0);
        // The editor's background colour is proposed as the page colour; 0x12, 0x34, 0x56 comes
        // out as #123456 in Text_5.
        s.editor().setBackColor(QColor(0x12, 0x34, 0x56));
        s.trigger(u"mnftxthtml"_s);
        app::Frmhtml *w = s.pageWindow();
        QVERIFY(w);
        // Controls are looked up by object name on every call rather than held as pointers.
        auto text = [w](int i) { return test::WindowSession::control<QLineEdit>(w, u"Text_%1"_s.arg(i))->text(); };
        auto button = [w](const QString &name) { return test::WindowSession::control<QPushButton>(w, name); };
        const QString source = QDir(books.path()).filePath(u"a.txt"_s);
        QCOMPARE(text(0), source);
        // The target is the source's folder and base name with .htm, and its base name a is the
        // title proposed in Text_2.
        QCOMPARE(text(1), QDir(books.path()).filePath(u"a.htm"_s));
        QCOMPARE(text(2), u"a"_s);
        QCOMPARE(text(5), u"#123456"_s);
        // Preview stays disabled until something has been converted, and the link name box stays
        // disabled until the link option is ticked.
        QVERIFY(!button(u"CmdOk_1"_s)->isEnabled());
        QVERIFY(!test::WindowSession::control<QLineEdit>(w, u"Text_9"_s)->isEnabled());

        // A link without a name is refused before anything is written.
        button(u"Check_0"_s)->click();
        test::WindowSession::control<QLineEdit>(w, u"Text_9"_s)->clear();
        button(u"CmdOk_0"_s)->click();
        QCOMPARE(s.messages(), QStringList{u"超级链接输入有误!"_s});
        QVERIFY(!QFile::exists(text(1)));
        // The second click turns the link option off again, so the conversion that follows writes
        // no link.
        button(u"Check_0"_s)->click();

        button(u"CmdOk_0"_s)->click();
        QCOMPARE(w->windowTitle(), u"文件转换完毕!"_s);
        web::PageOptions o = w->pageOptions();
        // The expected header is built from the window's own options with the charset forced to
        // utf-8, matching the session's codepage.
        o.charset = u"utf-8"_s;
        QCOMPARE(test::WindowSession::bytesOf(text(1)),
                 (web::pageHeader(o) + u"\r\n甲&nbsp;&nbsp;乙<br>\r\n<br>\r\na&lt;b<br>\r\n</font></p></body>\r\n"_s).toUtf8());
        QVERIFY(button(u"CmdOk_1"_s)->isEnabled());
        // Now that a page exists, preview opens the written .htm through the catcher.
        button(u"CmdOk_1"_s)->click();
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(text(1))});

        // Asking for the previous file while on the first one only shows a message, and the source
        // field keeps its path.
        button(u"Cmdfile_0"_s)->click();
        QCOMPARE(s.messages().last(), u"可能已是最前一个文件了!  "_s);
        QCOMPARE(text(0), source);
    }

    // Nothing chosen in the pane: the window proposes the document's file when the pane lists it.
    void pageWindowProposesTheDocumentsFile()
    {
        QTemporaryDir books;
        const QString doc = QDir(books.path()).filePath(u"b.txt"_s);
        for (const QString &path : {QDir(books.path()).filePath(u"a.txt"_s), doc}) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
        Session s({{u"defaultdir"_s, books.path()}, {u"filegl"_s, u"*.txt"_s}});
        // The filter *.txt lets both files through, so the pane lists b.txt, the file opened as
        // the document, yet nothing is selected in the pane.
        s.start({doc});
        app::FilePane *pane = s.window->findChild<app::FilePane *>();
        QTRY_COMPARE(pane->entries().size(), 2);
        QCOMPARE(pane->selectedIndex(), -1);
        s.trigger(u"mnftxthtml"_s);
        QVERIFY(s.pageWindow());
        // With no selection, the source proposed is the document's own path.
        QCOMPARE(test::WindowSession::control<QLineEdit>(s.pageWindow(), u"Text_0"_s)->text(), doc);
    }

    // A changed document is saved only when the user says so; Cancel opens nothing.
    void pageWindowAsksBeforeSaving_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("opened");
        QTest::newRow("yes saves") << Answer::Yes << true << true;
        QTest::newRow("no keeps the file") << Answer::No << false << true;
        QTest::newRow("cancel stops") << Answer::Cancel << false << false;
    }
    void pageWindowAsksBeforeSaving()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, saved);
        QFETCH(bool, opened);
        QTemporaryDir books;
        const QString doc = QDir(books.path()).filePath(u"b.txt"_s);
        {
            QFile f(doc);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        Session s;
        s.start({doc});
        s.editor().setText(u"new"_s);
        // One queued answer for the save question the changed document raises.
        s.prompter.enqueue(QVariant::fromValue(answer));
        s.trigger(u"mnftxthtml"_s);
        QCOMPARE(s.messages(), QStringList{u"文件已改变,是否保存?"_s});
        QFile f(doc);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only Yes writes the editor's text to disk; No and Cancel leave the old bytes.
        QCOMPARE(f.readAll(), saved ? "new"_ba : "old"_ba);
        // No still opens the page window with the file as it is on disk; Cancel opens none.
        QCOMPARE(s.pageWindow() != nullptr, opened);
    }

    // Started on the last file, a batch converts it, says so once and switches itself off.
    void batchStopsAtTheLastFile()
    {
        QTemporaryDir books;
        for (const char *name : {"a.txt", "b.txt"}) {
            QFile f(QDir(books.path()).filePath(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly);
            f.write(name);
        }
        Session s({{u"defaultdir"_s, books.path()}, {u"filegl"_s, u"*.txt"_s}});
        s.start();
        app::FilePane *pane = s.window->findChild<app::FilePane *>();
        QTRY_COMPARE(pane->entries().size(), 2);
        // Index 1 is b.txt, the last entry in the pane.
        pane->setSelectedIndex(1);
        s.trigger(u"mnftxthtml"_s);
        app::Frmhtml *w = s.pageWindow();
        QVERIFY(w);
        // Check_2 turns batch mode on.
        auto *batch = test::WindowSession::control<QPushButton>(w, u"Check_2"_s);
        batch->click();
        test::WindowSession::control<QPushButton>(w, u"CmdOk_0"_s)->click();
        QVERIFY(QFile::exists(QDir(books.path()).filePath(u"b.htm"_s)));
        QVERIFY(!QFile::exists(QDir(books.path()).filePath(u"a.htm"_s)));
        // There is no next file, so the batch says so once and unticks itself; a.htm shows that it
        // did not wrap around to the first file.
        QCOMPARE(s.messages(), QStringList{u"可能已是最后一个文件了!  "_s});
        QVERIFY(!batch->isChecked());

        // From the first file it goes on to the next by itself.
        pane->setSelectedIndex(0);
        // The page window is closed so that pageWindow returns the new one opened by the next
        // trigger.
        w->close();
        s.trigger(u"mnftxthtml"_s);
        w = s.pageWindow();
        QVERIFY(w);
        test::WindowSession::control<QPushButton>(w, u"Check_2"_s)->click();
        test::WindowSession::control<QPushButton>(w, u"CmdOk_0"_s)->click();
        // The batch moves on to the next file by itself, so the check polls until a second message
        // has appeared.
        QTRY_COMPARE(s.messages().size(), 2);
        QVERIFY(QFile::exists(QDir(books.path()).filePath(u"a.htm"_s)));
        QCOMPARE(w->windowTitle(), u"文件转换完毕!"_s);
    }
};

// A full application object is needed because the tests build and click widgets.
QTEST_MAIN(TestWebCommands)
#include "tst_webcommands.moc"
