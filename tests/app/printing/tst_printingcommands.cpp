// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/printing/aboutwindow.h"
#include "app/printing/associationwindow.h"
#include "app/printing/pluginlist.h"
#include "app/printing/previewwindow.h"
#include "app/printing/printingcommands.h"
#include "files/associations.h"

#include "windowsession.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

using Session = test::FamilySession<app::makePrintingCommands>;

class TestPrintingCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void previewScroll_data();
    void previewScroll();
    void previewPagesAndMargins();
    void previewScrollBars();
    void previewFillsTheWorkAreaWithAFixedBorder();
    void pluginList_data();
    void pluginList();
    void pluginMenuRunsWithoutShell();
    void noPluginList();
    void association_data();
    void association();
    void associationWindow();
    void aboutWindow();
};

// Bars appear only on an axis where the image is larger than the viewport; equal sizes show none.
// The corner follows the horizontal bar. Example: a 1200-high image in a 900-high viewport gives
// verticalMax 1200-900=300.
void TestPrintingCommands::previewScroll_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("corner");
    QTest::addColumn<int>("verticalMax");
    QTest::newRow("page inside the viewport") << QSize(500, 700) << QSize(800, 900) << false << false << false << 0;
    QTest::newRow("page just as large") << QSize(800, 900) << QSize(800, 900) << false << false << false << 0;
    QTest::newRow("taller but narrower") << QSize(500, 1200) << QSize(800, 900) << true << false << false << 300;
    QTest::newRow("wider but shorter") << QSize(1000, 700) << QSize(800, 900) << false << true << true << 0;
    QTest::newRow("larger both ways") << QSize(1000, 1200) << QSize(800, 900) << true << true << true << 300;
}

void TestPrintingCommands::previewScroll()
{
    QFETCH(QSize, image);
    QFETCH(QSize, viewport);
    QFETCH(bool, vertical);
    QFETCH(bool, horizontal);
    QFETCH(bool, corner);
    QFETCH(int, verticalMax);
    const app::PreviewScroll s = app::previewScroll(image, viewport);
    QCOMPARE(s.vertical, vertical);
    QCOMPARE(s.horizontal, horizontal);
    QCOMPARE(s.corner, corner);
    QCOMPARE(s.verticalMax, verticalMax);
    // The horizontal range is computed the same way, for example 1000-800=200, and is 0 when there
    // is no horizontal bar.
    QCOMPARE(s.horizontalMax, horizontal ? image.width() - viewport.width() : 0);
}

namespace {

// Answers the next page-setup dialog with accept or cancel, and counts how many were shown.
void answerPageSetup(bool accept, int *shown)
{
    // The zero-delay timer fires once control is back in an event loop, here the loop the
    // page-setup dialog runs while the triggered command waits. If no dialog is found, the timer
    // does nothing and nothing is counted.
    QTimer::singleShot(0, [accept, shown] {
        // The dialog is looked for first as the active modal widget, then as any visible top-level
        // QPageSetupDialog.
        auto *d = qobject_cast<QPageSetupDialog *>(QApplication::activeModalWidget());
        if (!d) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<QPageSetupDialog *>(w); p && p->isVisible())
                    d = p;
        }
        if (!d)
            return;
        ++*shown;
        accept ? d->accept() : d->reject();
    });
}

// Builds n numbered lines joined by CRLF with no trailing break. For n=3 that is three lines and
// two separators.
QString lines(int n)
{
    QStringList t;
    for (int i = 1; i <= n; ++i)
        t << QStringLiteral("第%1行").arg(i);
    return t.join(QStringLiteral("\r\n"));
}

app::FrmPreview *openPreview(Session &s)
{
    // The dialog answer must already be queued with answerPageSetup, because this trigger is what
    // shows the page-setup dialog.
    s.trigger(QStringLiteral("mnfprint_2"));
    // The preview opens without blocking; a closed one is deleted later, so the visible one counts.
    app::FrmPreview *shown = nullptr;
    // Closed previews may still exist until deleted, so only a visible one is returned; the result
    // is nullptr if none is visible.
    for (app::FrmPreview *w : s.window->findChildren<app::FrmPreview *>(QStringLiteral("frmPreview"))) {
        if (w->isVisible())
            shown = w;
    }
    return shown;
}

} // namespace

void TestPrintingCommands::previewPagesAndMargins()
{
    Session s;
    int setups = 0;

    // One line: one tab and nothing more. The first preview of a run asks for margins; cancelled,
    // it leaves none, so the next preview asks again.
    s.editor().setText(QStringLiteral("一行"));
    // Cancel is queued for the first preview; the count then shows exactly one dialog was
    // answered.
    answerPageSetup(false, &setups);
    app::FrmPreview *w = openPreview(s);
    QVERIFY(w);
    QCOMPARE(setups, 1);
    auto *tabs = test::WindowSession::control<QTabBar>(w, QStringLiteral("tabPreview"));
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Page 1"));
    w->close();

    // Three hundred lines are more than two pages, so several tabs appear, each titled "Page N".
    s.editor().setText(lines(300));
    answerPageSetup(true, &setups);
    w = openPreview(s);
    QVERIFY(w);
    QCOMPARE(setups, 2);
    tabs = test::WindowSession::control<QTabBar>(w, QStringLiteral("tabPreview"));
    QVERIFY(tabs->count() > 2);
    for (int i = 0; i < tabs->count(); ++i)
        QCOMPARE(tabs->tabText(i), QStringLiteral("Page %1").arg(i + 1));
    // Another tab shows another page.
    auto *page = test::WindowSession::control<QLabel>(w, QStringLiteral("picChild"));
    // The first page's image is kept so that switching tabs can be shown to change the picture.
    const QImage first = page->pixmap().toImage();
    tabs->setCurrentIndex(1);
    QVERIFY(page->pixmap().toImage() != first);
    w->close();

    // Margins given once stay: no more questions.
    w = openPreview(s);
    QVERIFY(w);
    QCOMPARE(setups, 2);
    w->close();
}

// Resizes the preview to three fixed sizes and checks which scroll bars and the corner piece show,
// then checks that the vertical bar offsets the page.
void TestPrintingCommands::previewScrollBars()
{
    Session s;
    int setups = 0;
    s.editor().setText(lines(3));
    answerPageSetup(true, &setups);
    app::FrmPreview *w = openPreview(s);
    QVERIFY(w);
    auto *vbar = test::WindowSession::control<QScrollBar>(w, QStringLiteral("vscPreview"));
    auto *hbar = test::WindowSession::control<QScrollBar>(w, QStringLiteral("hscPreview"));
    auto *corner = test::WindowSession::control<QWidget>(w, QStringLiteral("imgCorner"));
    // The page label's size is the paper size the cases below are built from.
    const QSize paper = test::WindowSession::control<QLabel>(w, QStringLiteral("picChild"))->size();
    // Leaves the maximized state the preview opens in, so the fixed sizes below can take effect.
    w->showNormal();

    // Case 1 is larger both ways, so no bars. Case 2 is wider but half as tall, so only the
    // vertical bar. Case 3 is half the paper both ways, so both bars.
    const struct {
        QSize window;
        bool vertical, horizontal;
    } cases[] = {
        {paper + QSize(200, 400), false, false},
        {QSize(paper.width() + 200, paper.height() / 2), true, false},
        {QSize(paper.width() / 2, paper.height() / 2), true, true},
    };
    for (const auto &c : cases) {
        w->setFixedSize(c.window); // the user cannot resize it; the window can
        // The resize may be applied later, so the size is polled before the bars are checked.
        QTRY_COMPARE(w->size(), c.window);
        QCOMPARE(vbar->isVisibleTo(w), c.vertical);
        QCOMPARE(hbar->isVisibleTo(w), c.horizontal);
        // The corner piece is visible exactly when the horizontal bar is.
        QCOMPARE(corner->isVisibleTo(w), c.horizontal);
    }
    // The vertical bar moves the page up by its value.
    vbar->setValue(40);
    // A value of 40 places the page label at y = -40.
    QCOMPARE(test::WindowSession::control<QLabel>(w, QStringLiteral("picChild"))->y(), -40);
    w->close();
}

// The preview is a maximized dialog with no minimize or maximize buttons, owned by the main
// window's native window.
void TestPrintingCommands::previewFillsTheWorkAreaWithAFixedBorder()
{
    Session s;
    int setups = 0;
    s.editor().setText(lines(3));
    answerPageSetup(true, &setups);
    app::FrmPreview *w = openPreview(s);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("打印预览"));
    QCOMPARE(w->windowType(), Qt::Dialog);
    QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // A transient of the main window: task bars leave it out.
    QVERIFY(w->windowHandle());
    QCOMPARE(w->windowHandle()->transientParent(), s.window->windowHandle());
    QVERIFY(w->isMaximized());
    // The frame, where there is one, fits in the work area too.
    const QSize inner = s.window->screen()->availableGeometry().size().shrunkBy(w->windowHandle()->frameMargins());
    QCOMPARE(w->minimumSize(), inner);
    QCOMPARE(w->maximumSize(), inner);
    QCOMPARE(w->size(), inner);
    w->close();
}

void TestPrintingCommands::pluginList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("command"); // "<none>" when nothing runs

    // The "[tools]" heading is not an entry. Only the first '=' splits a line, so "a=b.txt" stays
    // part of the command.
    QTest::newRow("heading skipped, later = kept in command")
        << QStringLiteral("[tools]\r\ncalc=calc.exe\r\nedit=notepad.exe a=b.txt\r\n")
        << QStringList{QStringLiteral("calc"), QStringLiteral("edit")} << QStringLiteral("edit")
        << QStringLiteral("notepad.exe a=b.txt");
    // Duplicate names are both listed, but a lookup by name returns the first line's command.
    QTest::newRow("same name twice runs the first")
        << QStringLiteral("go=first\ngo=second") << QStringList{QStringLiteral("go"), QStringLiteral("go")}
        << QStringLiteral("go") << QStringLiteral("first");
    // Blank lines and lines starting with ';' are skipped, and a lone CR also ends a line.
    QTest::newRow("blank lines and comments, lone CR ends")
        << QStringLiteral("\r\n; comment\rtool=run it\r\r") << QStringList{QStringLiteral("tool")}
        << QStringLiteral("tool") << QStringLiteral("run it");
    QTest::newRow("empty name and empty command")
        << QStringLiteral("=x\r\ny=") << QStringList{QString(), QStringLiteral("y")} << QStringLiteral("y")
        << QString();
    // A lone surrogate inside a line does not stop later lines from being parsed.
    QTest::newRow("lone surrogate in a line")
        << QStringLiteral("a=b\r\nc=") + QChar(0xDB00) + QStringLiteral("\nd=e")
        << QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")} << QStringLiteral("d")
        << QStringLiteral("e");
    // A name that is not in the list yields no command; the name asked is the placeholder caption
    // seen in noPluginList.
    QTest::newRow("name not listed") << QStringLiteral("a=b") << QStringList{QStringLiteral("a")}
                                     << QStringLiteral("工具名称") << QStringLiteral("<none>");
}

void TestPrintingCommands::pluginList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(QString, asked);
    QFETCH(QString, command);
    QStringList parsed;
    for (const app::PluginEntry &e : app::parsePluginList(text))
        parsed << e.name;
    QCOMPARE(parsed, names);
    QCOMPARE(app::pluginCommand(text, asked).value_or(QStringLiteral("<none>")), command);
}

// The plugin line's arguments contain ';' and "$HOME", which reach touch as literal file names
// instead of being expanded.
void TestPrintingCommands::pluginMenuRunsWithoutShell()
{
    QTemporaryDir out;
    // Characters a shell would act on reach the program as they are.
    const QString list = QStringLiteral(
                             "[tools]\r\ncalc=calc.exe\r\nmk=touch \"%1/a;b\" \"%1/$HOME\"\r\nmk=touch %1/second\r\n")
                             .arg(out.path());
    Session s;
    // The window is dropped, plugins.ini is written, and the session is started again, so the
    // plugin menu is built from that file.
    s.window.reset();
    s.write(QStringLiteral("data/plugin/plugins.ini"), list.toUtf8());
    s.start();

    // Actions are numbered plugname_N in file order, duplicates included.
    QCOMPARE(s.action(QStringLiteral("plugname_0"))->text(), QStringLiteral("calc"));
    QCOMPARE(s.action(QStringLiteral("plugname_1"))->text(), QStringLiteral("mk"));
    QCOMPARE(s.action(QStringLiteral("plugname_2"))->text(), QStringLiteral("mk"));
    // plugname_2 is the second "mk", yet it runs the first "mk" line, because the command is
    // looked up by name.
    s.trigger(QStringLiteral("plugname_2"));
    // The program runs asynchronously, so the files are polled for.
    QTRY_VERIFY(QFileInfo::exists(out.filePath(QStringLiteral("a;b"))));
    QTRY_VERIFY(QFileInfo::exists(out.filePath(QStringLiteral("$HOME"))));
    // The second "mk" line's command never runs.
    QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("second"))));
}

// With no plugin list file there is one placeholder action and no second one. Triggering it shows
// no message.
void TestPrintingCommands::noPluginList()
{
    Session s;
    QAction *only = s.action(QStringLiteral("plugname_0"));
    QCOMPARE(only->text(), QStringLiteral("工具名称"));
    QVERIFY(!s.action(QStringLiteral("plugname_1")));
    s.trigger(QStringLiteral("plugname_0"));
    QCOMPARE(s.messages(), QStringList());
}

void TestPrintingCommands::association_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("openWith");
    QTest::addColumn<QString>("installedEntry");
    QTest::addColumn<QString>("existingList");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("entryFiles");

    // An open-with entry for all files adds a second desktop file beside the program's own.
    QTest::newRow("log, own entry, open-with for all")
        << QStringLiteral(".log") << true << QString() << QString() << QStringLiteral("quillet.desktop")
        << QStringList{QStringLiteral("quillet.desktop"), QStringLiteral("quillet-openwith.desktop")};
    // When an installed entry name is given, no desktop file is written, but that name is still
    // made the default.
    QTest::newRow("installed entry reused, no open-with")
        << QStringLiteral(".txt") << false << QStringLiteral("quillet.desktop") << QString()
        << QStringLiteral("quillet.desktop") << QStringList{};
    // An existing mimeapps list keeps its other defaults and its removed associations.
    QTest::newRow("other defaults kept behind")
        << QStringLiteral(".txt") << false << QString()
        << QStringLiteral("[Default Applications]\ntext/plain=gedit.desktop;\nimage/png=eog.desktop;\n\n[Removed "
                          "Associations]\nx/y=z.desktop;\n")
        << QStringLiteral("quillet.desktop") << QStringList{QStringLiteral("quillet.desktop")};
    // An extension with no known MIME type still gets a default entry.
    QTest::newRow("typed extension of no known type")
        << QStringLiteral(".qzx") << false << QString() << QString() << QStringLiteral("quillet.desktop")
        << QStringList{QStringLiteral("quillet.desktop")};
}

void TestPrintingCommands::association()
{
    QFETCH(QString, extension);
    QFETCH(bool, openWith);
    QFETCH(QString, installedEntry);
    QFETCH(QString, existingList);
    QFETCH(QString, entry);
    QFETCH(QStringList, entryFiles);

    QTemporaryDir home;
    // The data and config folders live in the temporary directory, so the user's real desktop
    // settings are not touched.
    const files::XdgFolders xdg{home.filePath(QStringLiteral("data")), home.filePath(QStringLiteral("config"))};
    // The mimeapps list is seeded only for rows that give one.
    if (!existingList.isEmpty()) {
        QDir().mkpath(xdg.configHome);
        QFile f(xdg.mimeAppsList());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(existingList.toUtf8());
    }
    files::Association a;
    a.extension = extension;
    a.description = files::typeDescription(extension);
    a.program = QStringLiteral("/opt/my tools/quillet");
    a.icon = QStringLiteral("quillet");
    a.openWithForAll = openWith;
    a.installedEntry = installedEntry;
    // An error of 0 means the association was written.
    const files::AssociationResult r = files::writeAssociation(a, xdg);
    QCOMPARE(r.error, 0);
    QCOMPARE(r.entry, entry);

    // Files in the applications folder are compared by name, with the expected list sorted to
    // match.
    QStringList written = QDir(xdg.applications()).entryList(QDir::Files, QDir::Name);
    std::sort(entryFiles.begin(), entryFiles.end());
    QCOMPARE(written, entryFiles);
    const QString mime = files::mimeTypeForExtension(extension);
    const QString list = QString::fromUtf8(test::WindowSession::bytesOf(xdg.mimeAppsList()));
    // defaults is the text after "[Default Applications]" up to the next '['.
    const QString defaults = list.section(QStringLiteral("[Default Applications]"), 1).section(u'[', 0, 0);
    QVERIFY2(defaults.contains(mime + u'=' + entry + u';'), qPrintable(list));
    QVERIFY2(list.contains(QStringLiteral("[Added Associations]")), qPrintable(list));
    // The open-with entry maps application/octet-stream, and appears only when requested.
    QCOMPARE(list.contains(QStringLiteral("application/octet-stream=quillet-openwith.desktop;")), openWith);
    if (!existingList.isEmpty()) {
        // The user's choice before ours stays as the next one; other settings stay untouched.
        QVERIFY2(defaults.contains(mime + u'=' + entry + QStringLiteral(";gedit.desktop;")), qPrintable(list));
        QVERIFY(list.contains(QStringLiteral("image/png=eog.desktop;")));
        QVERIFY(list.contains(QStringLiteral("[Removed Associations]\nx/y=z.desktop;")));
    }
    // Contents are checked only for a desktop file that was written. The program path contains a
    // space, so Exec must quote it.
    if (written.contains(entry)) {
        const QString desktop = QString::fromUtf8(test::WindowSession::bytesOf(xdg.applications() + u'/' + entry));
        QVERIFY2(desktop.contains(QStringLiteral("Exec=\"/opt/my tools/quillet\" %f\n")), qPrintable(desktop));
        QVERIFY2(desktop.contains(QStringLiteral("MimeType=") + mime + u';'), qPrintable(desktop));
    }
}

void TestPrintingCommands::associationWindow()
{
    QTemporaryDir home;
    const files::XdgFolders xdg{home.filePath(QStringLiteral("data")), home.filePath(QStringLiteral("config"))};
    platform::ScriptedPrompter prompter;
    // The window is given the prompter, the program path, an empty string and the temporary
    // folders; the combo box offers seven types.
    app::Frmglwj w(prompter, QStringLiteral("/usr/bin/quillet"), QString(), xdg);
    w.show();
    auto *type = test::WindowSession::control<QComboBox>(&w, QStringLiteral("cboType"));
    auto *description = test::WindowSession::control<QLineEdit>(&w, QStringLiteral("Txtrem"));
    auto *ok = test::WindowSession::control<QPushButton>(&w, QStringLiteral("Cmdok_0"));
    QCOMPARE(type->count(), 7);

    // Without a description OK does nothing.
    type->setEditText(QStringLiteral(".md"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(prompter.shown().isEmpty());
    QVERIFY(!QFileInfo::exists(xdg.mimeAppsList()));

    // setCurrentIndex does not emit activated, so the signal is sent by hand to fill in the
    // description.
    type->setCurrentIndex(4);
    Q_EMIT type->activated(4);
    QCOMPARE(description->text(), QStringLiteral("logfile"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().text, QStringLiteral("文件关联成功!   "));
    QCOMPARE(prompter.shown().first().title, QStringLiteral("系统提示"));
    // The window stays open after a success.
    QVERIFY(w.isVisible());
    QVERIFY(QString::fromUtf8(test::WindowSession::bytesOf(xdg.mimeAppsList()))
                .contains(files::mimeTypeForExtension(QStringLiteral(".log"))));

    // An extension the desktop cannot be taught as a type of its own is not passed off as success.
    type->setEditText(QStringLiteral(".a b"));
    description->setText(QStringLiteral("abfile"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(prompter.shown().size(), 2);
    QVERIFY2(prompter.shown().last().text.contains(QStringLiteral("无法登记为文件类型")),
             qPrintable(prompter.shown().last().text));
    prompter.clearShown();

    // A folder that cannot be written is reported, not passed off as success.
    QFile::remove(xdg.mimeAppsList());
    QDir().rmpath(xdg.configHome);
    QFile blocker(xdg.configHome);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(prompter.shown().size(), 1);
    QVERIFY2(prompter.shown().last().text.startsWith(QStringLiteral("文件关联失败")),
             qPrintable(prompter.shown().last().text));
}

void TestPrintingCommands::aboutWindow()
{
    // Both links are given at construction, and clicking the page label emits linkActivated with
    // the first one.
    app::Frmabout w(QUrl(QStringLiteral("https://quillet.example.org/")), QUrl(QStringLiteral("mailto:q@example.org")));
    QSignalSpy links(&w, &app::Frmabout::linkActivated);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(test::WindowSession::control<QLabel>(&w, QStringLiteral("Lblhtp")), Qt::LeftButton);
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.first().first().toUrl(), QUrl(QStringLiteral("https://quillet.example.org/")));
    QVERIFY(w.isVisible());
    // The window is not yet flying before the frame is clicked.
    QVERIFY(!w.flying());

    const int top = w.y();
    // A click inside Frame1 starts the window flying: it moves up, then hides, and no further link
    // is emitted.
    QTest::mouseClick(test::WindowSession::control<QWidget>(&w, QStringLiteral("Frame1")), Qt::LeftButton, {},
                      QPoint(5, 5));
    QVERIFY(w.flying());
    QTRY_VERIFY(w.y() < top); // it first shoots up
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(links.size(), 1);
}

QTEST_MAIN(TestPrintingCommands)
#include "tst_printingcommands.moc"
