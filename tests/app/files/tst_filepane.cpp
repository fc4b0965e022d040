// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/filecommands.h"
#include "app/shell/filepane.h"
#include "app/shell/mainwindow.h"
#include "app/settings/settingsstore.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "panesession.h"

#include <memory>

using namespace Qt::StringLiterals;
using Answer = platform::Prompter::Answer;

namespace {

// A main window over a temporary folder of chapter files, its pane shown, its dialogs scripted.
struct Session : test::PaneSession {
    // The folder name mixes CJK characters and a space, so every path the pane builds and compares
    // has to carry both.
    explicit Session(const QString &pattern, const QList<std::pair<QString, QByteArray>> &files)
        : PaneSession(u"我的 书"_s, pattern, files)
    {
        // A fixed size before showing gives the list rows a real geometry, which rowCentre and the
        // hover test depend on.
        window->resize(1000, 700);
        window->show();
        // Triggering mnoleftlist brings the pane up; waiting for the listing afterwards keeps
        // entries() and row clicks from running against a list that is still empty.
        window->findChild<QAction *>(u"mnoleftlist"_s)->trigger();
        pane->waitForListing();
    }
    QAction *action(const QString &name) { return window->findChild<QAction *>(name); }
    QListView *fileList() { return pane->fileList(); }
    // The row must exist in the model: an invalid index gives an empty visual rect, and its centre
    // would miss every row.
    QPoint rowCentre(int row) { return fileList()->visualRect(fileList()->model()->index(row, 0)).center(); }
    // The click goes to the viewport at the row's centre, as a user's would, so selection and
    // opening run through the pane's own mouse handling and not a direct call.
    void click(int row) { QTest::mouseClick(fileList()->viewport(), Qt::LeftButton, {}, rowCentre(row)); }
    // With no dialog shown yet this returns an empty string, not the text of a previous session.
    QString lastMessage() const { return prompter.shown().isEmpty() ? QString() : prompter.shown().last().text; }
};

} // namespace

class TestFilePane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickThroughAndNeighbours()
    {
        // The pattern keeps notes.log out, so only the two .txt files are listed, in name order.
        Session s(u"*.txt"_s, {{u"第一回.txt"_s, "甲"}, {u"第二回.txt"_s, "乙"}, {u"notes.log"_s, "x"}});
        QCOMPARE(s.pane->entries(), (QStringList{u"第一回.txt"_s, u"第二回.txt"_s}));
        // The pattern box shows what the list is filtered by.
        QCOMPARE(s.pane->findChild<QComboBox *>(u"Combofile"_s)->currentText(), u"*.txt"_s);
        // mnfforce is already enabled with two entries listed, before anything is selected.
        QVERIFY(s.action(u"mnfforce"_s)->isEnabled());

        s.click(0);
        QCOMPARE(s.editor().text(), u"甲"_s);
        QCOMPARE(s.window->document().currentPath(), QDir(s.books).filePath(u"第一回.txt"_s));
        // mnfback moves from the opened first entry to the second and opens it.
        s.action(u"mnfback"_s)->trigger();
        QCOMPARE(s.editor().text(), u"乙"_s);
        s.action(u"mnfback"_s)->trigger(); // next on the last entry stays
        QCOMPARE(s.pane->selectedIndex(), 1);
        // Moving between unchanged documents never asks to save.
        QVERIFY(s.prompter.shown().isEmpty());

        // Cancel keeps the edited document although the selection moved; clicking the same entry
        // again asks again.
        s.editor().setText(u"乙改"_s);
        // The Cancel is queued before mnfforce, so it answers the save question that the edit
        // triggers.
        s.answer(Answer::Cancel);
        s.action(u"mnfforce"_s)->trigger();
        QCOMPARE(s.lastMessage(), u"文件已改变,是否保存?"_s);
        QCOMPARE(s.editor().text(), u"乙改"_s);
        QCOMPARE(s.pane->selectedIndex(), 0);
        // No discards the edit: the first entry opens and the document counts as unmodified.
        s.answer(Answer::No);
        s.click(0);
        QCOMPARE(s.editor().text(), u"甲"_s);
        QVERIFY(!s.window->document().isModified());

        // One file left by the filter box: previous and next are off.
        s.pane->filterBox()->setEditText(u"*.log"_s);
        // Setting the edit text refilters at once, without any other step.
        QCOMPARE(s.pane->entries(), QStringList{u"notes.log"_s});
        QVERIFY(!s.action(u"mnfforce"_s)->isEnabled());
        // With a single entry there is no neighbour, so both mnfforce and mnfback are disabled.
        QVERIFY(!s.action(u"mnfback"_s)->isEnabled());
        s.pane->filterBox()->setEditText(u"*.*"_s);
        // The filter *.* lists all three files, so mnfback is enabled again.
        QCOMPARE(s.pane->entries().size(), 3);
        QVERIFY(s.action(u"mnfback"_s)->isEnabled());
    }

    void nextWithoutSelectionOpensFirst()
    {
        Session s(u"*.txt"_s, {{u"a.txt"_s, "A"}, {u"b.txt"_s, "B"}});
        // With no selection mnfforce has no earlier entry to go to, so the editor stays empty.
        s.action(u"mnfforce"_s)->trigger(); // nothing before "no selection"
        QVERIFY(s.editor().text().isEmpty());
        // The Image1_1 label acts as a next control; with no selection it opens the first entry.
        auto *next = s.window->findChild<QLabel *>(u"Image1_1"_s);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(s.editor().text(), u"A"_s);
    }

    void tipsShowNameAndSize()
    {
        Session s(u"*.txt"_s, {{u"a b.txt"_s, "1234"}, {u"空.txt"_s, ""}});
        // A synthetic move event goes to the viewport, and the list's tool tip is read back as the
        // hover result.
        auto hover = [&](const QPoint &at) {
            QMouseEvent move(QEvent::MouseMove, at, s.fileList()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(s.fileList()->viewport(), &move);
            return s.fileList()->toolTip();
        };
        // The tip joins the name and the byte count; the content "1234" is 4 bytes.
        QCOMPARE(hover(s.rowCentre(0)), u"a b.txt 4字节"_s);
        QCOMPARE(hover(s.rowCentre(1)), u"空.txt 0字节"_s);
        // A point near the bottom-left lies below both rows, so the general hint shows instead of
        // a file tip.
        QCOMPARE(hover(QPoint(2, s.fileList()->viewport()->height() - 2)), u"单击状态栏可显示或关闭本处"_s);
    }

    void lyricsConversion()
    {
        // The upper-case .LRC extension still matches *.lrc. The stamps order the lines by time
        // (00:10 A, 00:30 B, 00:50 A), so a line with two stamps appears twice.
        Session s(u"*.lrc"_s, {{u"song.LRC"_s, "[00:30.00]B\r\n[00:10.00][00:50.00]A\r\n[ti:T]"}, {u"x.lrc"_s, "[00:01]x"}});
        // Ok answers the notice titled 提示 that the conversion shows.
        s.answer(Answer::Ok);
        s.click(0);
        QCOMPARE(s.prompter.shown().last().title, u"提示"_s);
        QCOMPARE(s.editor().text(), u"A\r\nB\r\nA\r\n\r\n"_s);
        // The converted text has no file behind it: the path is empty, the document counts as
        // modified, and the title shows no name.
        QVERIFY(s.window->document().currentPath().isEmpty());
        QVERIFY(s.window->document().isModified());
        QCOMPARE(s.window->windowTitle(), u"  墨舟笔记(Quillet)2008"_s);
        // Cancel opens the lyrics file as it is (after the save question for the converted text).
        s.answer(Answer::No);
        s.answer(Answer::Cancel);
        s.click(1);
        QCOMPARE(s.editor().text(), u"[00:01]x"_s);
        QCOMPARE(s.window->document().currentPath(), QDir(s.books).filePath(u"x.lrc"_s));
    }

    void deleteAsksFirst()
    {
        Session s(u"*.txt"_s, {{u"a.txt"_s, "留下"}, {u"b.txt"_s, "B"}});
        s.click(0);
        const QString path = s.window->document().currentPath();
        // No at the delete confirmation leaves the file on disk.
        s.answer(Answer::No);
        s.action(u"mnfdele"_s)->trigger();
        QCOMPARE(s.lastMessage(), u"   你真的要“直接删除”当前文件吗？请确认..."_s);
        QVERIFY(QFile::exists(path));
        s.answer(Answer::Yes);
        // mnufile_7 with a Yes deletes the current file.
        s.action(u"mnufile_7"_s)->trigger();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(s.pane->entries(), QStringList{u"b.txt"_s});
        // After deletion the path is cleared, but the text stays in the editor, marked modified.
        QVERIFY(s.window->document().currentPath().isEmpty());
        QCOMPARE(s.editor().text(), u"留下"_s);
        QVERIFY(s.window->document().isModified()); // the text is now only in the editor
    }

    void renameAndProperties()
    {
        Session s(u"*.txt"_s, {{u"a.txt"_s, "A"}, {u"b.txt"_s, "B"}});
        s.click(0);
        // The queued name is what the rename prompt returns.
        s.prompter.enqueue(u"b.txt"_s); // taken: refused, nothing replaced
        s.action(u"mnfrename"_s)->trigger();
        QCOMPARE(s.lastMessage(), u"文件改名出错,可能是目录不存在或文件名中存在非法字符"_s);
        // The refused rename leaves both entries as they were.
        QCOMPARE(s.pane->entries(), (QStringList{u"a.txt"_s, u"b.txt"_s}));
        s.prompter.enqueue(u"第 一.txt"_s);
        s.action(u"mnufile_5"_s)->trigger();
        // The list is re-sorted after the rename, so b.txt now comes before the renamed file.
        QCOMPARE(s.pane->entries(), (QStringList{u"b.txt"_s, u"第 一.txt"_s}));

        s.pane->setSelectedIndex(1);
        // mnufile_9 opens the Frmproperties sheet for the selected entry, which is row 1 after the
        // rename.
        s.action(u"mnufile_9"_s)->trigger();
        auto *sheet = s.window->findChild<QDialog *>(u"Frmproperties"_s);
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel *>(u"value_0"_s)->text(), u"第 一.txt"_s);
        // The one-byte content "A" shows as 1 字节.
        QCOMPARE(sheet->findChild<QLabel *>(u"value_2"_s)->text(), u"1 字节"_s);
    }

    void folderMenu()
    {
        Session s(u"*.txt"_s, {});
        s.prompter.enqueue(u"新 文件夹"_s);
        // mnudir_0 creates the folder from the queued name and enters it; both the pane and the
        // document follow.
        s.action(u"mnudir_0"_s)->trigger();
        const QString made = QDir(s.books).filePath(u"新 文件夹"_s);
        QCOMPARE(s.pane->folder(), made);
        QCOMPARE(s.window->document().browsedFolder(), made);

        s.action(u"mnudir_2"_s)->trigger();
        // mnudir_2 stores the current folder as defaultdir.
        QCOMPARE(s.settings->read(u"setting"_s, u"defaultdir"_s), made);
        s.put(u"keep.txt"_s, "x");
        s.answer(Answer::Yes);
        // The new folder has to stay empty for mnudir_1 to remove it once the Yes answers.
        s.action(u"mnudir_1"_s)->trigger(); // empty: removed, the parent opens
        QVERIFY(!QFileInfo::exists(made));
        QCOMPARE(s.pane->folder(), s.books);
        // The parent now lists keep.txt, so mnudir_1 stops with a warning and no Yes/No question
        // is shown.
        s.action(u"mnudir_1"_s)->trigger(); // files listed here: refused before any question
        QCOMPARE(s.lastMessage(), u"  当前目录下有文件,不能删除!  "_s);
        QCOMPARE(s.prompter.shown().last().title, u"警告"_s);
        s.action(u"mnudir_4"_s)->trigger();
        // mnudir_4 clears the stored defaultdir.
        QVERIFY(s.settings->read(u"setting"_s, u"defaultdir"_s).isEmpty());
    }
};

QTEST_MAIN(TestFilePane)
#include "tst_filepane.moc"
