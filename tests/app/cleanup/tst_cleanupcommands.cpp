// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cleanup/cleanupcommands.h"
#include "app/shell/mainwindow.h"
#include "app/settings/settingsstore.h"
#include "app/cli/textcli.h"
#include "platform/displayline.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include "windowsession.h"
#include "toolrun.h"
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using platform::Prompter;

namespace {

using Session = test::FamilySession<app::makeCleanupCommands>;
using Run = test::ToolRun;
using test::runTool;

} // namespace

// Each test builds a fresh Session for the cleanup family, sets the editor text, queues the
// prompter's answers and triggers menu items by their names. Prompter boxes with nothing queued
// count as cancelled. textTool runs the same cleanups as command-line tools through runTool, with
// no window at all.
class TestCommandsCleanup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each command runs from its menu item and comes back with one Undo.
    void menuCommand_data()
    {
        // item is the menu item's name; selStart and selLength set the selection before the
        // command; answers are typed into the boxes in the order they are asked; expected is the
        // whole text afterwards.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("expected");
        // The line of two spaces counts as blank as well, so both empty lines go and only 甲 and 乙
        // remain.
        QTest::newRow("blank lines") << u"mnedelstring_1"_s << u"甲\r\n\r\n  \r\n乙"_s << 0 << 0 << QStringList() << u"甲\r\n乙"_s;
        // Answer "12" removes each of its characters wherever found: "a1b2A1" loses 1, 2 and 1,
        // leaving "abA".
        QTest::newRow("every character of the answer in one write")
            << u"mnedelstring_0"_s << u"a1b2A1"_s << 0 << 0 << QStringList{u"12"_s} << u"abA"_s;
        // With "ab" selected and nothing asked, both "ab" and "AB" go, leaving only 中.
        QTest::newRow("selected text everywhere, case ignored")
            << u"mnedelstring_0"_s << u"ab中AB"_s << 0 << 2 << QStringList() << u"中"_s;
        // The six selected characters end just before 丙, yet the result is the single line 甲乙丙.
        QTest::newRow("block lines joined") << u"mnedelstring_5"_s << u"甲\r\n乙\r\n丙"_s << 0 << 6 << QStringList() << u"甲乙丙"_s;
        // The caret at 5 with no selection: the five characters before it are removed.
        QTest::newRow("before the caret") << u"mnedelstring_7"_s << u"0123456789"_s << 5 << 0 << QStringList() << u"56789"_s;
        // Column 3, count 2: "abcdef" loses "cd". "ab" is shorter than the column and stays as it
        // is. The result also gains a final CR LF.
        QTest::newRow("middle cut asks column then count")
            << u"mnedelxword_2"_s << u"abcdef\r\nab"_s << 0 << 0 << QStringList{u"3"_s, u"2"_s} << u"abef\r\nab\r\n"_s;
        // "两" is no number, so nothing changes. The one queued answer is still used up, because
        // pending must be 0.
        QTest::newRow("non-numeric count changes nothing")
            << u"mnedelxword_0"_s << u"abc"_s << 0 << 0 << QStringList{u"两"_s} << u"abc"_s;
        // Nothing is queued, so the character box is cancelled.
        QTest::newRow("cancelled character changes nothing") << u"mnekillxword_0"_s << u"abc"_s << 0 << 0 << QStringList() << u"abc"_s;
        // Only lines holding a character of "乙丁" are kept: "丙" has neither and is dropped.
        QTest::newRow("lines without the character dropped")
            << u"mnekillxword_3"_s << u"甲乙\r\n丙"_s << 0 << 0 << QStringList{u"乙丁"_s} << u"甲乙\r\n"_s;
        // The selection is 3..6, "甲。乙": each piece is indented four spaces and ends after 。 with a
        // blank line. The lines 前 and 后 outside the selection stay as they were.
        QTest::newRow("end marks in the selection only")
            << u"mnsdlcp_5"_s << u"前\r\n甲。乙\r\n后"_s << 3 << 3 << QStringList{u"。"_s} << u"前\r\n    甲。\r\n\r\n    乙\r\n后"_s;
        // The caret at 5 lies inside "abcdefg". With count 3 that paragraph becomes lines of at
        // most three characters. Only the first is indented, and a blank line closes it.
        QTest::newRow("current paragraph by count")
            << u"mnsdlcp_6"_s << u"甲\r\nabcdefg\r\n乙"_s << 5 << 0 << QStringList{u"3"_s} << u"甲\r\n    abc\r\ndef\r\ng\r\n\r\n乙"_s;
    }
    void menuCommand()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QStringList, answers);
        QFETCH(QString, expected);
        Session s;
        s.editor().setText(text);
        s.window->editHistory().reset(); // the text set here is the first state: Undo goes no further
        s.editor().select(selStart, selLength);
        for (const QString &a : answers)
            s.prompter.enqueue(a);
        s.trigger(item);
        QCOMPARE(s.editor().text(), expected);
        // No queued answer is left over: the command asked exactly as many questions as the row
        // supplies.
        QCOMPARE(s.prompter.pending(), 0);
        // A single Undo must bring back the text set before the command, because the history was
        // reset there.
        s.trigger(u"mneundo"_s);
        QCOMPARE(s.editor().text(), text);
    }

    // Every box is cancelled, so only the defaults shown and the untouched text are checked.
    void boxesShowTheirDefaults()
    {
        Session s;
        s.editor().setText(u"abcdef"_s);
        s.editor().select(2, 2);
        s.trigger(u"mnedelxword_2"_s); // both boxes cancelled
        s.trigger(u"mnekillxword_1"_s);
        s.trigger(u"mnsdlcp_6"_s);
        const auto &shown = s.prompter.shown();
        QCOMPARE(shown.size(), 3); // a cancelled column asks no count
        QCOMPARE(shown[0].text, u"    请告诉我你要从每行的哪列开始删除！\r\n"_s);
        QCOMPARE(shown[0].detail, u"5"_s); // the column after the selection, as the status bar shows it
        // The default offered is the character at the start of the selection: "c" of "cd".
        QCOMPARE(shown[1].detail, u"c"_s);
        QCOMPARE(shown[2].title, u"按给定行长重排本段"_s);
        // The reflow box proposes a line length of 30.
        QCOMPARE(shown[2].detail, u"30"_s);
        QCOMPARE(s.editor().text(), u"abcdef"_s);
        QCOMPARE(s.editor().selStart(), 2); // a cancelled count leaves the paragraph unselected
    }

    // With no selection the join only informs and changes nothing.
    void joinWithoutSelectionTellsSo()
    {
        Session s;
        s.editor().setText(u"甲\r\n乙"_s);
        s.trigger(u"mnedelstring_5"_s);
        QCOMPARE(s.prompter.shown().size(), 1);
        const auto &m = s.prompter.shown().first();
        // The comparison is exact, so the trailing ideographic space is part of the expected
        // message.
        QCOMPARE(m.text, u"请选定文本段落后再执行本操作!\u3000"_s);
        QCOMPARE(m.title, u"提示"_s);
        QCOMPARE(m.icon, Prompter::Icon::Information);
        QCOMPARE(s.editor().text(), u"甲\r\n乙"_s);
    }

    // A narrow right margin forces soft wraps. The display lines read before the command are what
    // the command must turn into hard lines.
    void softWrapsBecomeLines()
    {
        Session s;
        platform::EditorControl &ed = s.editor();
        ed.setRightMargin(1500); // 100 px
        const QString paragraph = u"这一段比窗口宽得多，所以一定会折成好几行，每行都变成一个段落。"_s;
        ed.setText(paragraph + u"\r\n短"_s);
        s.window->editHistory().reset();
        // The display lines are collected before triggering, because the command changes the text
        // they come from.
        QStringList lines;
        for (int i = 0; i < ed.lineCount(); ++i)
            lines << platform::readDisplayLine(ed, i);
        // More than three display lines proves the paragraph really wrapped. Without that, the
        // comparison below could pass on unwrapped text.
        QVERIFY(lines.size() > 3);
        s.trigger(u"mnsdlcp_3"_s);
        // "短" is its own display line. Every display line, including the last, ends in CR LF.
        QCOMPARE(ed.text(), lines.join(u"\r\n"_s) + u"\r\n"_s);
        // Undo through editHistory directly restores the two original lines.
        s.window->editHistory().undo();
        QCOMPARE(ed.text(), paragraph + u"\r\n短"_s);
    }

    void textTool()
    {
        // Standard input with LF line ends: lines are paragraphs, written back with CR LF.
        Run r = runTool({u"delete-blank-lines"_s}, "a\n\n  \n b\r\n"_ba);
        // Status 0 is success. The blank and space-only lines are dropped, " b" keeps its leading
        // blank, and LF becomes CR LF.
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, "a\r\n b\r\n"_ba);
        // reflow-punct without marks still breaks after 。. The input had no final line break, so
        // none is added after 乙.
        r = runTool({u"reflow-punct"_s}, u"甲。\r\n乙"_s.toUtf8());
        QCOMPARE(QString::fromUtf8(r.out), u"    甲。\r\n\r\n    乙"_s);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"doc.txt"_s);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(u"  甲\r\n\u3000乙"_s.toUtf8());
        }
        // With -i the result goes back into the file and nothing is written to standard output.
        r = runTool({u"trim-leading"_s, u"-i"_s, path});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Both the ASCII spaces and the ideographic space are trimmed, and the last line gains CR
        // LF.
        QCOMPARE(QString::fromUtf8(f.readAll()), u"甲\r\n乙\r\n"_s);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"doc.txt"_s}); // no temporary left

        // A negative count, a zero column, a non-numeric count and an empty string are usage
        // errors: status 2, with no output.
        for (const QStringList &bad : {QStringList{u"cut-first"_s, u"-1"_s}, QStringList{u"cut-middle"_s, u"0"_s, u"2"_s},
                                       QStringList{u"reflow-count"_s, u"x"_s}, QStringList{u"cut-before"_s, QString()}}) {
            r = runTool(bad, "abc");
            QCOMPARE(r.status, 2);
            QVERIFY(r.out.isEmpty());
        }
        // A file that cannot be read is reported; the others are still done.
        r = runTool({u"keep-lines-with"_s, u"乙"_s, dir.filePath(u"missing.txt"_s), path});
        // Status 1 reports the missing file, while the readable one (trimmed above to
        // "甲\r\n乙\r\n") still gives its 乙 line.
        QCOMPARE(r.status, 1);
        QCOMPARE(QString::fromUtf8(r.out), u"乙\r\n"_s);
    }
};

QTEST_MAIN(TestCommandsCleanup)
#include "tst_cleanupcommands.moc"
