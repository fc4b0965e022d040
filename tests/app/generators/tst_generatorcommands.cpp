// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/generators/generatorcommands.h"
#include "app/commands/writeback.h"
#include "app/shell/mainwindow.h"
#include "app/generators/datetimewindow.h"
#include "app/settings/settingsstore.h"
#include "app/cli/textcli.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "textops/amounts.h"

#include "windowsession.h"
#include "toolrun.h"
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Shown = platform::ScriptedPrompter::Shown;

namespace {


const app::FeatureFactory kFeatures[] = {app::makeGeneratorCommands};

struct Session : test::WindowSession {
    Session()
    {
        features = kFeatures;
        start();
    }
};

void clickItem(QListWidget *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace

class TestCommandsGenerators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows give the document, a selection as start and length, an optional queued answer, the
    // expected text, and which boxes appear. In the first row, selection 2..5 of "金额12.05，已付"
    // covers "12.05", so the number is converted in place and no box is shown.
    void amountCommand_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QVariant>("answer"); // invalid: no answer (cancel, or no box expected)
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("warned");
        QTest::newRow("selected number replaced")
            << u"金额12.05，已付"_s << 2 << 5 << QVariant() << u"金额壹拾贰元零伍分，已付"_s << false << false;
        // With only a caret at 3 and nothing selected, the command asks. The answer's thousands
        // comma is accepted, and the words are inserted at the caret.
        QTest::newRow("answer inserted at the caret")
            << u"合计："_s << 3 << 0 << QVariant(u"1,234.5"_s) << u"合计：壹仟贰佰叁拾肆元伍角整"_s << true << false;
        // An invalid QVariant queues no answer, which stands for cancel. The text is unchanged and
        // no warning follows.
        QTest::newRow("cancelled") << u"合计："_s << 3 << 0 << QVariant() << u"合计："_s << true << false;
        QTest::newRow("blank answer") << u"合计："_s << 3 << 0 << QVariant(u" "_s) << u"合计："_s << true << false;
        // Selected text that is not a number gives a warning without asking first.
        QTest::newRow("selected word") << u"金额很多"_s << 2 << 2 << QVariant() << u"金额很多"_s << false << true;
        // A negative answer is asked for and then warned about, so two boxes are expected.
        QTest::newRow("negative answer") << u"合计："_s << 3 << 0 << QVariant(u"-5"_s) << u"合计："_s << true << true;
        // Seventeen digits are asked for and leave the text unchanged, yet no warning is expected.
        QTest::newRow("seventeen digits")
            << u"合计："_s << 3 << 0 << QVariant(u"12345678901234567"_s) << u"合计："_s << true << false;
    }
    // Sets up the text and selection, runs the amount command once, then checks the text, the
    // count and order of the boxes shown, and that one undo restores the document.
    void amountCommand()
    {
        QFETCH(QString, document);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QVariant, answer);
        QFETCH(QString, expected);
        QFETCH(bool, asked);
        QFETCH(bool, warned);
        Session s;
        platform::EditorControl &ed = s.editor();
        ed.setText(document);
        ed.select(selStart, selLength);
        // Only valid answers are queued; rows with no answer either expect no input box or stand
        // for a cancelled one.
        if (answer.isValid())
            s.prompter.enqueue(answer);
        s.trigger(u"mnimoney"_s);
        QCOMPARE(ed.text(), expected);

        const QList<Shown> &shown = s.prompter.shown();
        // The input box, when shown, comes first and the warning last, so first() and last() pick
        // them out even when both appear.
        QCOMPARE(shown.size(), int(asked) + int(warned));
        if (asked) {
            QCOMPARE(shown.first().kind, Shown::Kind::Input);
            QCOMPARE(shown.first().text,
                     u"    你可以用本功能直接将编辑区的金额数字转换成大写金额，也可在此输入并直接插入，"
                     u"注意数字长度要小于16位,并且小数点保留两位!"_s);
            QCOMPARE(shown.first().title, u"金额转换"_s);
            // The input box's preset value is "0".
            QCOMPARE(shown.first().detail, u"0"_s);
        }
        if (warned) {
            QCOMPARE(shown.last().kind, Shown::Kind::Message);
            QCOMPARE(shown.last().text, u" 输入的数字无效，请重输!    "_s);
            QCOMPARE(shown.last().title, u"提示"_s);
            QCOMPARE(shown.last().icon, platform::Prompter::Icon::Information);
            // After a warning, the selection is expected to be exactly as it was set before the
            // command.
            QCOMPARE(ed.selStart(), selStart);
            QCOMPARE(ed.selLength(), selLength);
        }
        // Undo is checked only when the command changed the text; otherwise there is nothing to
        // take back.
        if (expected != document) {
            // The conversion is a single change.
            s.trigger(u"mneundo"_s);
            QCOMPARE(ed.text(), document);
        }
    }

    // Every row expects the name key to exist afterwards. Even a cancelled prompt writes an empty
    // string rather than leaving the key out.
    void signatureFirstAnswer_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("name");
        QTest::newRow("named") << QVariant(u"张三"_s) << true << u"张三"_s;
        QTest::newRow("blank answer stored as it is") << QVariant(u"  "_s) << true << u"  "_s;
        QTest::newRow("cancelled: stored empty") << QVariant() << true << QString();
    }
    // The first signature command prompts once, stores the answer under setting/yourname, and
    // appends a line break, 40 spaces and the name to the end of the text.
    void signatureFirstAnswer()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, stored);
        QFETCH(QString, name);
        Session s;
        s.editor().setText(u"正文"_s);
        s.prompter.enqueue(answer);
        s.trigger(u"mniuser_0"_s);
        QCOMPARE(s.prompter.shown().size(), 1);
        const Shown &box = s.prompter.shown().first();
        QCOMPARE(box.text, u"请输入您的个人签名"_s);
        QCOMPARE(box.title, u"设置签名"_s);
        QCOMPARE(box.detail, u"YourName"_s);
        QCOMPARE(s.settings->contains(u"setting"_s, u"yourname"_s), stored);
        QCOMPARE(s.settings->read(u"setting"_s, u"yourname"_s), name);
        // Example: for "张三" the result is "正文", CRLF, 40 spaces, then "张三". For a cancel, name is
        // empty and the new line holds only the spaces.
        const QString expected = u"正文\r\n"_s + QString(40, u' ') + name;
        QCOMPARE(s.editor().text(), expected);
    }

    // The second signature command reuses the stored name without a new prompt. It appends the
    // signature line again, then a blank line, 50 spaces and today's date.
    void signatureReusesStoredName()
    {
        Session s;
        platform::EditorControl &ed = s.editor();
        ed.setText(u"正文"_s);
        // The first two characters are made bold and the caret is moved to 1, so the test shows
        // the appended text lands at the end, not at the caret, and leaves earlier formatting
        // alone.
        ed.select(0, 2);
        ed.setSelBold(true);
        ed.setSelStart(1);
        s.prompter.enqueue(u"张三"_s);
        s.trigger(u"mniuser_0"_s);
        s.trigger(u"mniuser_1"_s);
        QCOMPARE(s.prompter.shown().size(), 1);
        const QString line = QString(40, u' ') + u"张三"_s;
        // Expected layout: the body, the first signature, the second signature, an empty line,
        // then the date indented by 50 spaces.
        const QString dated = u"正文\r\n"_s + line + u"\r\n"_s + line + u"\r\n\r\n"_s + QString(50, u' ')
                              + textops::chineseDateText(QDate::currentDate());
        QCOMPARE(ed.text(), dated);
        // Appended, not rewritten: what was bold stays bold, and one undo takes one signature away.
        ed.select(0, 2);
        QCOMPARE(ed.selBold(), std::optional<bool>(true));
        s.trigger(u"mneundo"_s);
        // One undo removes only the dated second signature and leaves the first one.
        QCOMPARE(ed.text(), u"正文\r\n"_s + line);
    }

    // The date menu item opens a non-modal window. Its time list has six rows, none selected, and
    // the time checkbox starts unchecked.
    void dateWindowThroughMenu()
    {
        Session s;
        platform::EditorControl &ed = s.editor();
        ed.setText(u"现在是"_s);
        ed.setSelStart(3);
        s.trigger(u"mnidate"_s);
        auto *frm = s.window->findChild<app::Frmtime *>(u"Frmtime"_s);
        QVERIFY(frm);
        QVERIFY(frm->isVisible());
        QVERIFY(!frm->isModal());
        QCOMPARE(frm->windowTitle(), u"  插入日期时间"_s);
        auto *times = frm->findChild<QListWidget *>(u"List1_2"_s);
        auto *timeBox = frm->findChild<QCheckBox *>(u"Check1_2"_s);
        QVERIFY(times && timeBox);
        QCOMPARE(times->count(), 6);
        QVERIFY(times->selectedItems().isEmpty());
        QVERIFY(!timeBox->isChecked());

        // Picking a time row turns on the time checkbox by itself.
        clickItem(times, 3);
        QVERIFY(timeBox->isChecked());
        const QString chosen = times->item(3)->text();
        // Command1_0 inserts the chosen text at the caret, here at the end after "现在是". The window
        // stays open.
        QTest::mouseClick(frm->findChild<QPushButton *>(u"Command1_0"_s), Qt::LeftButton);
        QCOMPARE(ed.text(), u"现在是"_s + chosen);
        QVERIFY(frm->isVisible());

        // The menu item brings back the window that is open.
        s.trigger(u"mnidate"_s);
        // Triggering the menu again reuses the open window instead of making a second one.
        QCOMPARE(s.window->findChildren<app::Frmtime *>().size(), 1);
        // Command1_1 hides the window.
        QTest::mouseClick(frm->findChild<QPushButton *>(u"Command1_1"_s), Qt::LeftButton);
        QVERIFY(!frm->isVisible());
    }

    // Builds the command context by hand so its last member can be a counting rule. The rule
    // asserts that no date window exists yet when it runs, which proves the rule runs before the
    // window is created.
    void dateWindowRunsShowWindowRuleFirst()
    {
        QTemporaryDir dir;
        app::SettingsStore settings(dir.filePath(u"quillet.ini"_s));
        platform::ScriptedPrompter prompter;
        QMainWindow main;
        platform::EditorControl editor(&main);
        app::CommandMap map;
        map.build(main);
        int ruleRuns = 0;
        // The final lambda is the show-window rule; the other members are the editor, prompter,
        // settings, main window and empty slots.
        app::CommandContext ctx{editor, prompter, settings, &main, nullptr, nullptr, {}, [&] {
                                    QVERIFY(!main.findChild<app::Frmtime *>());
                                    ++ruleRuns;
                                }};
        // The family keeps its window as long as it lives, as the main window keeps its families.
        const std::unique_ptr<app::Feature> feature = app::makeGeneratorCommands(ctx);
        feature->bind(map);
        map.action(u"mnidate"_s)->trigger();
        QCOMPARE(ruleRuns, 1);
        auto *frm = main.findChild<app::Frmtime *>(u"Frmtime"_s);
        QVERIFY(frm);
        // The window is parented to the context's main window, so it lives and dies with it.
        QCOMPARE(frm->parentWidget(), &main);
    }

    // With the clock fixed at 2012-10-11 09:05:30, date row 1 plus time row 3 gives the expected
    // text. The full-width option turns digits and the colon into their full-width forms.
    void dateWindowInsert_data()
    {
        QTest::addColumn<bool>("fullWidth");
        QTest::addColumn<QString>("expected");
        QTest::newRow("half width") << false << u"2012年10月11日09:05:30"_s;
        QTest::newRow("full width") << true << u"２０１２年１０月１１日０９：０５：３０"_s;
    }
    void dateWindowInsert()
    {
        QFETCH(bool, fullWidth);
        QFETCH(QString, expected);
        QWidget owner;
        platform::EditorControl editor(&owner);
        // The injected clock lambda makes the inserted text deterministic. The owner widget
        // parents both the editor and the window.
        auto *frm = new app::Frmtime(editor, &owner, [] { return QDateTime(QDate(2012, 10, 11), QTime(9, 5, 30)); });
        frm->show();
        auto *insert = frm->findChild<QPushButton *>(u"Command1_0"_s);

        // Nothing chosen yet: the insert leaves the selection alone.
        editor.setText(u"选中"_s);
        editor.select(0, 2);
        QTest::mouseClick(insert, Qt::LeftButton);
        QCOMPARE(editor.text(), u"选中"_s);

        // The text is emptied so the result is exactly the inserted string.
        editor.setText(QString());
        clickItem(frm->findChild<QListWidget *>(u"List1_0"_s), 1);
        clickItem(frm->findChild<QListWidget *>(u"List1_2"_s), 3);
        // Check1_3 chooses full-width output for this row.
        frm->findChild<QCheckBox *>(u"Check1_3"_s)->setChecked(fullWidth);
        QTest::mouseClick(insert, Qt::LeftButton);
        QCOMPARE(editor.text(), expected);
    }

    // Status 0 means the result is printed to standard output. Status 2 means a usage error with
    // nothing on standard output.
    void textTool_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::newRow("amount") << QStringList{u"amount"_s, u"1,234.56"_s} << 0 << u"壹仟贰佰叁拾肆元伍角陆分"_s;
        QTest::newRow("chinese date of a day") << QStringList{u"chinese-date"_s, u"2010-01-20"_s} << 0
                                               << u"二○一○年一月二十日"_s;
        // With no date argument the tool uses today, so the row computes its expectation the same
        // way.
        QTest::newRow("chinese date of today") << QStringList{u"chinese-date"_s} << 0
                                               << textops::chineseDateText(QDate::currentDate());
        QTest::newRow("negative amount") << QStringList{u"amount"_s, u"-5"_s} << 2 << QString();
        QTest::newRow("amount not a number") << QStringList{u"amount"_s, u"abc"_s} << 2 << QString();
        QTest::newRow("amount too long") << QStringList{u"amount"_s, u"12345678901234567"_s} << 2 << QString();
        QTest::newRow("amount missing") << QStringList{u"amount"_s} << 2 << QString();
        // 2012-02-30 is no real day and is rejected rather than rolled over.
        QTest::newRow("no such day") << QStringList{u"chinese-date"_s, u"2012-02-30"_s} << 2 << QString();
        QTest::newRow("two dates")
            << QStringList{u"chinese-date"_s, u"2012-01-01"_s, u"2012-01-02"_s} << 2 << QString();
    }
    void textTool()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        // runTool runs the text tool with the given arguments and collects its status, standard
        // output and standard error.
        const test::ToolRun r = test::runTool(args);
        QCOMPARE(r.status, status);
        QCOMPARE(QString::fromUtf8(r.out), out);
        // A usage error is one line.
        QCOMPARE(r.err.count('\n'), status == 2 ? 1 : 0);
    }
};

QTEST_MAIN(TestCommandsGenerators)
#include "tst_generatorcommands.moc"
