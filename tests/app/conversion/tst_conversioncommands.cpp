// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/conversion/conversioncommands.h"
#include "app/shell/mainwindow.h"
#include "app/settings/settingsstore.h"
#include "app/cli/textcli.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include "windowsession.h"
#include "toolrun.h"
#include <QAction>
#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The window with a text that never wraps, so that display lines are paragraphs.
struct Session : test::FamilySession<app::makeConversionCommands> {
    // Set before any test puts in its text, so commands that walk display lines, such as
    // "mniqitahh_0", count exactly one line per paragraph.
    Session() { editor().setRightMargin(platform::EditorControl::NoWrap); }
};

// "prompt|title|default" of an input box, "text|title" of a message.
QString describe(const platform::ScriptedPrompter::Shown &shown)
{
    using Kind = platform::ScriptedPrompter::Shown::Kind;
    // A message has no default, so its description has one bar where an input box has two; the
    // firstShown strings in menuCommand_data follow these shapes, e.g. "请选定对象后再执行本操作|提示".
    if (shown.kind == Kind::Message)
        return shown.text + u'|' + shown.title;
    return shown.text + u'|' + shown.title + u'|' + shown.detail;
}

} // namespace

class TestCommandsConversion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Columns: the action to trigger, the starting text, the selection start and length, the
    // answers queued for the boxes in order, the first box expected (empty skips that check) and
    // the text afterwards.
    void menuCommand_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QString>("firstShown");
        QTest::addColumn<QString>("expected");

        // Selection 1..5 covers "a1.b": the digit and the full stop turn full-width, while the
        // letters, and the x and y outside the selection, stay as they are.
        QTest::newRow("half to full on the selection")
            << u"mneqbj_1"_s << u"xa1.by"_s << 1 << 4 << QVariantList() << QString() << u"xa１。by"_s;
        // With no selection only a notice is shown and the text is kept, so no change enters the
        // history.
        QTest::newRow("width without a selection only tells")
            << u"mneqbj_0"_s << u"ＡＢ"_s << 1 << 0 << QVariantList() << u"请选定对象后再执行本操作|提示"_s << u"ＡＢ"_s;
        QTest::newRow("simplified to traditional, whole text")
            << u"mntjftzhjf_0"_s << u"汉字\r\n头发"_s << 0 << 0 << QVariantList() << QString() << u"漢字\r\n頭髮"_s;
        QTest::newRow("traditional to simplified, selection only")
            << u"mntjftzhjf_1"_s << u"漢字漢字"_s << 2 << 2 << QVariantList() << QString() << u"漢字汉字"_s;
        // selLength 12 covers the whole text. The box proposes 2 as the left width, and the rows
        // are appended after the text, left column first: ab, ef, then cd, gh.
        QTest::newRow("columns to rows with the proposed width")
            << u"mnehl_1"_s << u"ab　cd\r\nef　gh"_s << 0 << 12 << QVariantList{u"2"_s}
            << u"请输入左列宽度，默认为每行的一半|输入左列宽度|2"_s
            << u"ab　cd\r\nef　gh\r\nab\r\nef\r\ncd\r\ngh\r\n"_s;
        // A null QVariant cancels the box, and the command still splits each line at its half.
        QTest::newRow("columns to rows cancelled: the halves")
            << u"mnehl_1"_s << u"ab　cd"_s << 0 << 5 << QVariantList{QVariant()} << QString() << u"ab　cd\r\nab\r\ncd\r\n"_s;
        // Position 6 falls between the a and the b of the second line; the full-width spaces at
        // the head of that line are removed from there.
        QTest::newRow("shift left from inside the line")
            << u"mnemoveline_1"_s << u"x\r\n　　ab"_s << 6 << 0 << QVariantList() << QString() << u"x\r\nab"_s;
        // Answering 3 adds three copies after the selected "ab", four in all; the box proposes 10.
        QTest::newRow("clone")
            << u"mnexword"_s << u"ab"_s << 0 << 2 << QVariantList{u"3"_s} << u"你想插入多少个：ab|插入连续字符串|10"_s
            << u"abababab"_s;
        // An answer that is not a number changes nothing and leaves no history entry.
        QTest::newRow("clone with a word for a number")
            << u"mnexword"_s << u"ab"_s << 0 << 2 << QVariantList{u"three"_s} << QString() << u"ab"_s;
        // Position 4 lies in "中文"; only that paragraph gains a four-space indent and a space
        // between its characters.
        QTest::newRow("spaces between the characters of the caret's paragraph")
            << u"mniwordspace"_s << u"甲\r\n中文\r\n乙"_s << 4 << 0 << QVariantList() << QString()
            << u"甲\r\n    中 文\r\n乙"_s;
        // Two answers, the column and then the text: "XY" goes before the third character of
        // "abcd", the one-character line "a" gets it at its end, and every line then ends with
        // CRLF.
        QTest::newRow("characters inside every line")
            << u"mniwordline"_s << u"abcd\r\na"_s << 0 << 0 << QVariantList{u"3"_s, u"XY"_s}
            << u"    请告诉我你要从每行的哪列开始插入！\r\n|提示|1"_s << u"abXYcd\r\naXY\r\n"_s;
        // Answering 0 asks for line numbers; the spaces around "a" are gone in the result.
        QTest::newRow("line numbers at the head of the display lines")
            << u"mniqitahh_0"_s << u" a \r\nb\r\n"_s << 0 << 0 << QVariantList{u"0"_s}
            << u"    请输入要插入的符号，可以包含空格，但输入0则插入行号!|插入首尾符号|0"_s << u"1、a\r\n2、b\r\n"_s;
        // The three items start at the caret after "x", and the first is joined to it.
        QTest::newRow("numbered list at the caret")
            << u"mniword_0"_s << u"x"_s << 1 << 0 << QVariantList{u"3"_s} << u"你想插入几项或几行？| 插入行首序号 |10"_s
            << u"x1、\r\n2、\r\n3、\r\n"_s;
        // The colour answer becomes a hex colour tag around the selection.
        QTest::newRow("font colour around the selection")
            << u"mninettag_5"_s << u"红色"_s << 0 << 2 << QVariantList{QColor(255, 0, 0)} << QString()
            << u"<font color=#FF0000>红色</font>"_s;
        // Without a selection the background colour only gives a notice and changes nothing.
        QTest::newRow("background colour needs a selection")
            << u"mninettag_6"_s << u"红色"_s << 0 << 0 << QVariantList{QColor(255, 0, 0)}
            << u"请先选定文字后再执行本操作!   |提示"_s << u"红色"_s;
    }
    void menuCommand()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QVariantList, answers);
        QFETCH(QString, firstShown);
        QFETCH(QString, expected);
        Session s;
        platform::EditorControl &ed = s.editor();
        ed.setText(text);
        ed.select(selStart, selLength);
        for (const QVariant &a : answers)
            s.prompter.enqueue(a);
        // Counted before the command runs, so that only its own history entries are measured.
        const qsizetype changesBefore = s.window->editHistory().history().undoCount();
        s.trigger(item);
        QCOMPARE(ed.text(), expected);
        // Only the first box is compared; later boxes, as in the cases with two answers, are not.
        if (!firstShown.isEmpty())
            QCOMPARE(describe(s.prompter.shown().first()), firstShown);
        // One change, or none when the command ends early; a single undo brings the text back.
        QCOMPARE(s.window->editHistory().history().undoCount() - changesBefore, text == expected ? 0 : 1);
        // Undo is tried only when the text changed, because an early end leaves nothing to undo.
        if (text != expected) {
            s.trigger(u"mneundo"_s);
            QCOMPARE(ed.text(), text);
        }
    }

    // The first run stores "=-" under setting/lineword, with no default proposed; the second run,
    // with no answer queued, is cancelled and stores "-"; the third stores "=-" again for the line
    // drawn below.
    void separatorTypeAndLine()
    {
        Session s;
        platform::EditorControl &ed = s.editor();
        s.prompter.enqueue(u"=-"_s);
        s.trigger(u"mnsrengeys"_s);
        QCOMPARE(s.settings->read(u"setting"_s, u"lineword"_s), u"=-"_s);
        QCOMPARE(describe(s.prompter.shown().last()), u"请输入分隔线的样式字符|分隔线样式|"_s);
        // Cancel asks for the hyphen, as an empty answer does.
        s.trigger(u"mnsrengeys"_s);
        QCOMPARE(s.settings->read(u"setting"_s, u"lineword"_s), u"-"_s);
        s.prompter.enqueue(u"=-"_s);
        s.trigger(u"mnsrengeys"_s);
        ed.setText(u"ab"_s);
        ed.select(0, 1);
        s.trigger(u"mnifenge"_s);
        // With the style "=-", the line inserted after the selected "a" is fifty '=' characters
        // followed by a break.
        QCOMPARE(ed.text(), u"a"_s + QString(50, u'=') + u"\r\nb"_s);
        // 53 = 1 for "a" + 50 for the line + 2 for CRLF, so the caret lands at the head of "b"
        // with nothing selected.
        QCOMPARE(ed.selStart(), 53);
        QCOMPARE(ed.selLength(), 0);
    }

    void textTool()
    {
        QTemporaryDir dir;
        // Runs the command-line tool with the given arguments and standard input, and returns its
        // exit status with its output read as UTF-8.
        const auto run = [](const QStringList &args, const QByteArray &input = {}) {
            const test::ToolRun r = test::runTool(args, input);
            return std::pair{r.status, QString::fromUtf8(r.out)};
        };
        QCOMPARE(run({u"s2t"_s}, "汉字头发"), std::pair(0, u"漢字頭髮"_s));
        // Lone LF breaks are paragraphs as they are in the window.
        QCOMPARE(run({u"tail-mark"_s, u"0"_s}, "a\nb\n"), std::pair(0, u"a……1\r\nb……2\r\n"_s));
        // An ASCII space splits the columns here.
        QCOMPARE(run({u"columns-to-rows"_s}, "ab cd"), std::pair(0, u"ab cd\r\nab\r\ncd\r\n"_s));

        const QString path = dir.filePath(u"doc.txt"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abcd\r\na");
        f.close();
        // With -i the tool rewrites the file in place instead of printing, and the file ends up
        // with what the window gave in menuCommand.
        QCOMPARE(run({u"insert-at"_s, u"3"_s, u"XY"_s, u"-i"_s, path}).first, 0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), "abXYcd\r\naXY\r\n"_ba);

        // Status 2 marks bad arguments: head-mark with none, a column of 0, a negative count.
        QCOMPARE(run({u"head-mark"_s}).first, 2);
        QCOMPARE(run({u"insert-at"_s, u"0"_s, u"x"_s}, "a").first, 2);
        // Too many copies of this text is a failure of the run, not of the arguments.
        QCOMPARE(run({u"clone"_s, u"2000000000"_s}, "ab").first, 1);
        QCOMPARE(run({u"clone"_s, u"-1"_s}, "ab").first, 2);
        // A missing input file fails the run with status 1.
        QCOMPARE(run({u"upper"_s, dir.filePath(u"missing.txt"_s)}).first, 1);
    }
};

// QTEST_MAIN, since the window needs a QApplication.
QTEST_MAIN(TestCommandsConversion)
#include "tst_conversioncommands.moc"
