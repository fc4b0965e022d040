// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reference/calendarwindow.h"
#include "app/reference/referencecommands.h"
#include "app/session/edithistory.h"
#include "app/settings/settingskeys.h"
#include "app/shell/mainwindow.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include "toolrun.h"
#include "windowsession.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;
using Answer = platform::Prompter::Answer;

namespace {

// Each Session registers only the commands built by app::makeReferenceCommands, so the triggers
// below reach the reference features alone.
const app::FeatureFactory kFeatures[] = {app::makeReferenceCommands};

// Each record holds an idiom, the digit 1, its pinyin, the digit 2 and its meaning, and ends in
// CRLF. The blank line after the first record yields no entry: the idiom window counts three.
const QByteArray kIdioms = "画蛇添足1huà shé tiān zú2比喻做了多余的事。\r\n\r\n"
                           "一举成名1yī jǔ chéng míng2一下子出了名。\r\n"
                           "一举两得1yī jǔ liǎng dé2做一件事得到两方面的好处\r\n";

// A test window session started with the codepage setting at UTF-8, matching the UTF-8 bytes of
// the data literals it writes.
struct Session : test::WindowSession {
    Session() : WindowSession({{u"codepage"_s, u"UTF-8"_s}})
    {
        // The feature list is assigned before start() is called.
        features = kFeatures;
        start();
    }
    // Files go under the session directory's data/ folder; proofingEditsDictionaryInTheEditor
    // shows chinese.dic opening from s.dir at data/chinese.dic.
    void putData(const QString &name, const QByteArray &bytes) { write(u"data/"_s + name, bytes); }
    // Returns the first visible dialog with that object name, or nullptr. A closed, hidden dialog
    // is skipped, so a reopened window can be compared by pointer with the earlier one.
    QDialog *toolWindow(const QString &name)
    {
        for (QDialog *w : window->findChildren<QDialog *>(name)) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }
    template<typename T>
    T *in(QDialog *w, const QString &name) { return control<T>(w, name); }
};

} // namespace

class TestReferenceCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Loads the three idioms, looks one up by typing a prefix, chooses one with the scroll bar,
    // and inserts it into the editor.
    void idiomWindow()
    {
        Session s;
        s.putData(u"chenyu.txt"_s, kIdioms);
        s.trigger(u"mntchenyu"_s);
        QDialog *w = s.toolWindow(u"Frmcenyu"_s);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u" 成语查询"_s);
        QCOMPARE(s.in<QListWidget>(w, u"List1"_s)->count(), 3);
        // The scroll bar runs over list indices, so three entries give a maximum of 2.
        QCOMPARE(s.in<QScrollBar>(w, u"HScroll1"_s)->maximum(), 2);
        auto *counter = s.in<QLabel>(w, u"Label1_6"_s);
        QCOMPARE(counter->text(), u"共有成语3条"_s);

        auto *box = s.in<QComboBox>(w, u"Combo1"_s);
        // Typed one character after another (key clicks carry ASCII only).
        for (const QChar c : u"一举两"_s)
            box->lineEdit()->insert(c);
        // The prefix 一举两 matches only the third record in file order, so row 2 becomes current.
        QCOMPARE(s.in<QListWidget>(w, u"List1"_s)->currentRow(), 2);
        QCOMPARE(s.in<QPlainTextEdit>(w, u"Text1"_s)->toPlainText(),
                 u"成语：一举两得\n\n拼音：yī jǔ liǎng dé\n\n释义：做一件事得到两方面的好处"_s);
        QCOMPARE(counter->text(), u"共有成语3条,当前条为第3条"_s);
        QStringList history;
        for (int i = 0; i < box->count(); ++i)
            history << box->itemText(i);
        // Each single insert puts the text so far into the combo's history, so three characters
        // leave the three prefixes in order.
        QCOMPARE(history, (QStringList{u"一"_s, u"一举"_s, u"一举两"_s}));

        // The scroll bar chooses too.
        s.in<QScrollBar>(w, u"HScroll1"_s)->setValue(0);
        QVERIFY(s.in<QPlainTextEdit>(w, u"Text1"_s)->toPlainText().startsWith(u"成语：画蛇添足"_s));
        // Command1_0 inserts the shown entry with CRLF line breaks where the text box uses \n. The
        // window stays open afterwards.
        QTest::mouseClick(s.in<QPushButton>(w, u"Command1_0"_s), Qt::LeftButton);
        QCOMPARE(s.editor().text(), u"成语：画蛇添足\r\n\r\n拼音：huà shé tiān zú\r\n\r\n释义：比喻做了多余的事。"_s);
        QVERIFY(w->isVisible());
    }

    // Without chenyu.txt a message is shown, yet the window still opens, with an empty list.
    void idiomFileMissing()
    {
        Session s;
        s.trigger(u"mntchenyu"_s);
        QCOMPARE(s.messages(), QStringList{u"可能成语库不存在"_s});
        QDialog *w = s.toolWindow(u"Frmcenyu"_s);
        QVERIFY(w);
        QCOMPARE(s.in<QListWidget>(w, u"List1"_s)->count(), 0);
    }

    // Covers choosing a symbol set, inserting a symbol several times, a count that is not a
    // number, and restoring the last set when the picker is reopened.
    void symbolPicker()
    {
        Session s;
        s.trigger(u"mnihuhao"_s);
        QDialog *w = s.toolWindow(u"Frmfuho"_s);
        QVERIFY(w);
        auto *sets = s.in<QListWidget>(w, u"Listfh"_s);
        QCOMPARE(sets->count(), 13);
        sets->setCurrentRow(2);
        QCOMPARE(s.in<QGroupBox>(w, u"Frame1"_s)->title(), u"[制表符号]"_s);
        // Txtgs holds the repeat count. Three clicks' worth of ─ are inserted at once.
        s.in<QLineEdit>(w, u"Txtgs"_s)->setText(u"3"_s);
        QLabel *line = s.in<QLabel>(w, u"Labfh_5"_s);
        QCOMPARE(line->text(), u"─"_s);
        QTest::mouseClick(line, Qt::LeftButton);
        QCOMPARE(s.editor().text(), u"───"_s);
        QTest::mouseClick(s.in<QLabel>(w, u"Labfh_59"_s), Qt::LeftButton);
        // Labfh_59 holds two spaces, as Lblxs (the last symbol chosen) shows. At a count of 3 that
        // is six spaces after the three lines.
        QCOMPARE(s.editor().text(), u"───      "_s);
        QCOMPARE(s.in<QLabel>(w, u"Lblxs"_s)->text(), u"  "_s);

        // A count that is no number leaves the selection as it is.
        s.editor().select(0, 3);
        s.in<QLineEdit>(w, u"Txtgs"_s)->setText(u"x"_s);
        QTest::mouseClick(line, Qt::LeftButton);
        QCOMPARE(s.editor().text(), u"───      "_s);

        // The last set, row 12, fills fewer labels: Labfh_34 stays shown while Labfh_35 and
        // Labfh_59 are hidden.
        sets->setCurrentRow(12);
        QVERIFY(!s.in<QLabel>(w, u"Labfh_34"_s)->isHidden());
        QVERIFY(s.in<QLabel>(w, u"Labfh_35"_s)->isHidden());
        QVERIFY(s.in<QLabel>(w, u"Labfh_59"_s)->isHidden());
        // Closing through Cmdexit_1 hides the dialog and stores the current row as the text "12"
        // under keys::symbolSet. The next open restores that row.
        QTest::mouseClick(s.in<QPushButton>(w, u"Cmdexit_1"_s), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(s.settings->read(app::keys::symbolSet), u"12"_s);

        s.trigger(u"mnihuhao"_s);
        QDialog *again = s.toolWindow(u"Frmfuho"_s);
        QVERIFY(again);
        QCOMPARE(s.in<QListWidget>(again, u"Listfh"_s)->currentRow(), 12);
    }

    void gb2312Codes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("messages");
        // Each selected character is followed by its code and a space. Text holding a line break
        // is left unchanged with no message. An empty selection gives only the warning.
        QTest::newRow("codes") << u"啊吧"_s << u"啊1601 吧1641 "_s << QStringList{};
        QTest::newRow("a line break: unchanged") << u"啊\r\n吧"_s << u"啊\r\n吧"_s << QStringList{};
        QTest::newRow("nothing selected") << QString() << QString()
                                          << QStringList{u"请先选定文字，并且每次只能处理一行，遇有换行的将不处理！　"_s};
    }
    void gb2312Codes()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QStringList, messages);
        Session s;
        s.editor().setText(text);
        // Selects the whole text, since the command works on the selection.
        s.editor().select(0, s.editor().textLength());
        s.trigger(u"mnfcxhzqwm"_s);
        QCOMPARE(s.editor().text(), expected);
        QCOMPARE(s.messages(), messages);
    }

    // Closed and opened again, the calendar shows today's month and the idiom window a changed file.
    void windowsReopenFresh()
    {
        Session s;
        s.putData(u"chenyu.txt"_s, kIdioms);
        s.trigger(u"mntdate"_s);
        QDialog *calendar = s.toolWindow(u"frmdate"_s);
        QVERIFY(calendar);
        // month % 12 + 1 always differs from the current month: in December it gives 1. The year
        // 2013 is likewise not the current year.
        s.in<QScrollBar>(calendar, u"VScroll1_0"_s)->setValue(2013);
        s.in<QScrollBar>(calendar, u"VScroll1_1"_s)->setValue(QDate::currentDate().month() % 12 + 1);
        calendar->close();
        s.trigger(u"mntdate"_s);
        // Reopening shows the same dialog object, reset to the current year and month.
        QCOMPARE(s.toolWindow(u"frmdate"_s), calendar);
        QCOMPARE(s.in<QScrollBar>(calendar, u"VScroll1_0"_s)->value(), QDate::currentDate().year());
        QCOMPARE(s.in<QScrollBar>(calendar, u"VScroll1_1"_s)->value(), QDate::currentDate().month());

        s.trigger(u"mntchenyu"_s);
        QDialog *idioms = s.toolWindow(u"Frmcenyu"_s);
        QCOMPARE(s.in<QListWidget>(idioms, u"List1"_s)->count(), 3);
        idioms->close();
        // A fourth record is appended while the window is closed. Reopening rereads the file, so
        // the same dialog lists 4 entries.
        s.putData(u"chenyu.txt"_s, kIdioms + "亡羊补牢1wáng yáng bǔ láo2羊逃跑了再去修补羊圈。\r\n");
        s.trigger(u"mntchenyu"_s);
        QCOMPARE(s.toolWindow(u"Frmcenyu"_s), idioms);
        QCOMPARE(s.in<QListWidget>(idioms, u"List1"_s)->count(), 4);
    }

    void calendar()
    {
        Session s;
        s.trigger(u"mntdate"_s);
        auto *w = qobject_cast<app::frmdate *>(s.toolWindow(u"frmdate"_s));
        QVERIFY(w);
        QVERIFY(w->windowTitle().startsWith(u" 墨舟日历 今天是 "_s));
        s.in<QScrollBar>(w, u"VScroll1_0"_s)->setValue(2013);
        s.in<QScrollBar>(w, u"VScroll1_1"_s)->setValue(3);
        // March 2013 has 31 days. Clicking the centre of day 5's cell inserts the date with a
        // leading space.
        QCOMPARE(w->days()->days(), 31);
        QTest::mouseClick(w->days(), Qt::LeftButton, {}, w->days()->dayRect(5).center());
        QCOMPARE(s.editor().text(), u" 2013年3月5日"_s);

        // A year half typed keeps the month shown.
        s.in<QComboBox>(w, u"cbodate_0"_s)->setEditText(u"20"_s);
        // The first edit, "20", is an incomplete year. The month is kept, so February 2012 shows
        // 29 days, as 2012 is a leap year.
        s.in<QComboBox>(w, u"cbodate_0"_s)->setEditText(u"2012"_s);
        s.in<QComboBox>(w, u"cbodate_1"_s)->setEditText(u"2"_s);
        QCOMPARE(w->days()->days(), 29);

        s.editor().setText(QString());
        QTest::mouseClick(s.in<QLabel>(w, u"Label1"_s), Qt::LeftButton);
        // Clicking Label1 inserts the whole month as text: the header, a rule, the weekday row,
        // then the day rows.
        QVERIFY(s.editor().text().startsWith(u"\r\n 2月           2012年\r\n ──────────\r\n 日 一 二 三 四 五 六\r\n"_s));
        // One change: a single undo takes the calendar away.
        s.window->editHistory().undo();
        QCOMPARE(s.editor().text(), QString());
    }

    void reminder_data()
    {
        QTest::addColumn<QString>("answer");
        // The first prompt's answer is either a count of minutes or a clock time. A non-number,
        // zero and an hour of 25 are each refused with the same message, and the menu item stays
        // unchecked.
        QTest::addColumn<int>("ringsAfter"); // seconds from now; -1: refused
        QTest::newRow("minutes") << u"15"_s << 15 * 60;
        QTest::newRow("no number: refused, not rung at once") << u"abc"_s << -1;
        QTest::newRow("zero minutes: refused") << u"0"_s << -1;
        QTest::newRow("no such time") << u"25:00"_s << -1;
    }
    void reminder()
    {
        QFETCH(QString, answer);
        QFETCH(int, ringsAfter);
        Session s;
        QAction *item = s.action(u"mnttime"_s);
        const QDateTime before = QDateTime::currentDateTime();
        // Two answers are queued in order: the time, then the reminder text.
        s.prompter.enqueue(answer);
        s.prompter.enqueue(u"开会"_s);
        s.trigger(u"mnttime"_s);
        if (ringsAfter < 0) {
            QCOMPARE(s.messages(), QStringList{u"你所输入的时间格式不对,请重试!"_s});
            QVERIFY(!item->isChecked());
            return;
        }
        QVERIFY(item->isChecked());
        QCOMPARE(s.settings->read(app::keys::reminderText), u"开会"_s);
        // Ticks are driven by hand with explicit times. Two seconds early nothing rings.
        s.window->tick(before.addSecs(ringsAfter - 2));
        QVERIFY(s.messages().isEmpty());
        // A late tick past the very second still rings, once.
        s.window->tick(before.addSecs(ringsAfter + 3));
        s.window->tick(before.addSecs(ringsAfter + 4));
        QCOMPARE(s.messages(), QStringList{u"   开会"_s});
        QCOMPARE(s.prompter.shown().last().title, u"小闹钟"_s);
        QVERIFY(!item->isChecked());
    }

    // An empty reminder text stores the default text. A due time half an hour ahead must match the
    // date as well as the time of day.
    void reminderPastMidnightRingsNextDay()
    {
        Session s;
        s.prompter.enqueue(u"30"_s);
        s.prompter.enqueue(QString());
        s.trigger(u"mnttime"_s);
        QCOMPARE(s.settings->read(app::keys::reminderText), u"你所设定的提醒时间已到!"_s);
        const QDateTime due = QDateTime::currentDateTime().addSecs(30 * 60);
        // The same time of day a day early is not the moment.
        s.window->tick(due.addDays(-1).addSecs(5));
        QVERIFY(s.messages().isEmpty());
        s.window->tick(due.addSecs(5));
        QCOMPARE(s.messages(), QStringList{u"   你所设定的提醒时间已到!"_s});
    }

    // A second trigger while a reminder is set asks whether to keep it. Yes keeps the item
    // checked, and No clears it and cancels the alarm.
    void reminderSecondClick()
    {
        Session s;
        QAction *item = s.action(u"mnttime"_s);
        s.prompter.enqueue(u"15"_s);
        s.prompter.enqueue(u"喝水"_s);
        s.trigger(u"mnttime"_s);
        s.answer(Answer::Yes);
        s.trigger(u"mnttime"_s);
        QVERIFY(item->isChecked());
        const auto &asked = s.prompter.shown().last();
        QVERIFY(asked.text.startsWith(u"你所设定的提醒时间为 "_s));
        QVERIFY(asked.text.contains(u"\r\n你所设定的提醒内容为 喝水\r\n你想继续提醒你吗？请确认"_s));
        QCOMPARE(asked.title, u"时间提醒"_s);
        s.answer(Answer::No);
        s.trigger(u"mnttime"_s);
        QVERIFY(!item->isChecked());
        s.window->tick(QDateTime::currentDateTime().addSecs(3600));
        // The two messages are the two keep-it questions. A tick an hour on, well past the 15
        // minutes, adds no alarm.
        QCOMPARE(s.messages().size(), 2); // the two questions; no alarm
    }

    void proofing()
    {
        Session s;
        // Each line is a suspect word, a slash, then one or more suggestions. The last entry's
        // word does not occur in the text.
        s.putData(u"chinese.dic"_s, "再接再励/再接再厉\r\n迫不急待/迫不及待/急不可待\r\n按步就班/按部就班\r\n不在文中/无\r\n"_ba);
        s.editor().setText(u"迫不急待地再接再励，再接再励！按步就班。"_s);
        s.trigger(u"mnscnabc"_s);
        QDialog *w = s.toolWindow(u"Frmcnabc"_s);
        QVERIFY(w);
        QCOMPARE(s.in<QLineEdit>(w, u"Text1"_s)->text(), u"再接再励"_s);
        // The first suspect shown is 再接再励, not the earlier 迫不急待, so entries are taken in
        // dictionary order. It starts after the five characters 迫不急待地.
        QCOMPARE(s.editor().selStart(), 5);
        // The progress bar's maximum is the number of dictionary entries, 4.
        QCOMPARE(s.in<QProgressBar>(w, u"PBar1"_s)->maximum(), 4);
        // Ignore once moves to the next occurrence of the same word.
        QTest::mouseClick(s.in<QPushButton>(w, u"CmdABC_0"_s), Qt::LeftButton);
        QCOMPARE(s.editor().selStart(), 10);
        // CmdABC_3 replaces only the current occurrence: the first 再接再励 was ignored and stays.
        QTest::mouseClick(s.in<QPushButton>(w, u"CmdABC_3"_s), Qt::LeftButton);
        QCOMPARE(s.editor().text(), u"迫不急待地再接再励，再接再厉！按步就班。"_s);
        // On to the second entry: the second suggestion chosen, then Change all for the rest.
        QCOMPARE(s.in<QLineEdit>(w, u"Text1"_s)->text(), u"迫不急待"_s);
        auto *suggestions = s.in<QListWidget>(w, u"List1_1"_s);
        QCOMPARE(suggestions->count(), 2);
        suggestions->setCurrentRow(1);
        // Row 1's suggestion 急不可待 replaces the occurrence, not the first suggestion.
        QTest::mouseClick(s.in<QPushButton>(w, u"CmdABC_3"_s), Qt::LeftButton);
        QCOMPARE(s.editor().text(), u"急不可待地再接再励，再接再厉！按步就班。"_s);
        QCOMPARE(s.in<QLineEdit>(w, u"Text1"_s)->text(), u"按步就班"_s);
        // CmdABC_5 replaces every occurrence of the current suspect. This ends the run with the
        // summary message, after three entries with hits and three replacements.
        QTest::mouseClick(s.in<QPushButton>(w, u"CmdABC_5"_s), Qt::LeftButton);
        QCOMPARE(s.editor().text(), u"急不可待地再接再励，再接再厉！按部就班。"_s);
        QCOMPARE(s.in<QProgressBar>(w, u"PBar1"_s)->value(), 3);
        QCOMPARE(s.messages(), QStringList{u"词语校对结束!共找到3组可疑词语，并替换掉3处  "_s});
    }

    void proofingEditsDictionaryInTheEditor()
    {
        Session s;
        s.putData(u"chinese.dic"_s, "再接再励/再接再厉\r\n"_ba);
        s.editor().setText(u"再接再励"_s);
        s.trigger(u"mnscnabc"_s);
        QDialog *w = s.toolWindow(u"Frmcnabc"_s);
        QVERIFY(w);
        // The answer is queued before the click that asks whether to keep the document's changes.
        s.answer(Answer::No); // the document's changes are not kept
        // CmdABC_2 closes the proofing window and opens the dictionary file itself in the editor.
        QTest::mouseClick(s.in<QPushButton>(w, u"CmdABC_2"_s), Qt::LeftButton);
        QCOMPARE(s.window->document().currentPath(), s.dir.filePath(u"data/chinese.dic"_s));
        QCOMPARE(s.editor().text(), u"再接再励/再接再厉\r\n"_s);
        QVERIFY(!w->isVisible());
    }

    void spellCheck()
    {
        Session s;
        s.editor().setText(u"我的tset：teh editor #1\r\nteh end"_s);
        s.trigger(u"mnsabc"_s);
        QDialog *w = s.toolWindow(u"Frmspell"_s);
        QVERIFY(w);
        // The word list defaults to en_US, and the first unknown word, tset, is shown in Label1_1
        // with its context.
        QCOMPARE(s.in<QComboBox>(w, u"Combo1"_s)->currentText(), u"en_US"_s);
        auto *word = s.in<QLineEdit>(w, u"Text1"_s);
        QVERIFY(s.in<QListWidget>(w, u"List1"_s)->count() > 0);
        QVERIFY(s.in<QLabel>(w, u"Label1_1"_s)->text().contains(u"tset"_s));
        word->setText(u"test"_s);
        QTest::mouseClick(s.in<QPushButton>(w, u"Command1_2"_s), Qt::LeftButton); // change
        // After one change the next unknown word, teh, is shown in red within its context.
        QVERIFY(s.in<QLabel>(w, u"Label1_1"_s)->text().contains(u"<font color=red>teh</font>"_s));
        word->setText(u"the"_s);
        QTest::mouseClick(s.in<QPushButton>(w, u"Command1_3"_s), Qt::LeftButton); // change all
        // After Change all, Command1_2 is disabled.
        QVERIFY(!s.in<QPushButton>(w, u"Command1_2"_s)->isEnabled());
        // Nothing reaches the document before the dialog closes.
        QCOMPARE(s.editor().text(), u"我的tset：teh editor #1\r\nteh end"_s);
        // Command1_4 closes the dialog and writes all changes as one edit, which a single undo
        // reverts.
        QTest::mouseClick(s.in<QPushButton>(w, u"Command1_4"_s), Qt::LeftButton);
        QCOMPARE(s.editor().text(), u"我的test：the editor #1\r\nthe end"_s);
        s.window->editHistory().undo();
        QCOMPARE(s.editor().text(), u"我的tset：teh editor #1\r\nteh end"_s);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        // The tool reads stdin and writes stdout. For gb2312-codes, a line holding any other
        // character, such as a letter, is copied unchanged. Every output line ends in CRLF,
        // whatever the input's break.
        QTest::newRow("codes") << QStringList{u"gb2312-codes"_s} << "啊吧"_ba << "啊1601 吧1641 "_ba;
        QTest::newRow("codes: a letter leaves it") << QStringList{u"gb2312-codes"_s} << "啊a"_ba << "啊a"_ba;
        QTest::newRow("codes: every line, breaks kept") << QStringList{u"gb2312-codes"_s} << "啊吧\n中a\n国\n"_ba
                                                        << "啊1601 吧1641 \r\n中a\r\n国2590 \r\n"_ba;
        // Every idiom starting with the argument is printed in the window's insert layout, with a
        // blank line between entries.
        QTest::newRow("idiom as the window inserts it")
            << QStringList{u"idiom"_s, u"一举"_s} << QByteArray()
            << "成语：一举成名\r\n\r\n拼音：yī jǔ chéng míng\r\n\r\n释义：一下子出了名。\r\n\r\n"
               "成语：一举两得\r\n\r\n拼音：yī jǔ liǎng dé\r\n\r\n释义：做一件事得到两方面的好处\r\n"_ba;
        QTest::newRow("proofread") << QStringList{u"proofread"_s} << "迫不急待abc"_ba << "迫不及待abc"_ba;
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QTemporaryDir dir;
        // QUILLET_DATA_DIR points the run at a temporary directory that holds both data files.
        qputenv("QUILLET_DATA_DIR", dir.path().toUtf8());
        for (const auto &[name, bytes] : {std::pair{u"chenyu.txt"_s, kIdioms}, std::pair{u"chinese.dic"_s, "迫不急待/迫不及待\n"_ba}}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const test::ToolRun run = test::runTool(args, input);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, output);
    }

    void commandLineCalendarAndDictionary()
    {
        test::ToolRun run = test::runTool({u"calendar"_s, u"2012"_s, u"10"_s});
        QCOMPARE(run.status, 0);
        // October 1, 2012 fell on a Monday, so the first day row starts under 一. A year of 1899 is
        // a usage error, status 2.
        QVERIFY(run.out.startsWith("\r\n 10月          2012年\r\n ──────────\r\n 日 一 二 三 四 五 六\r\n     1  2  3  4  5  6\r\n"_ba));
        QCOMPARE(test::runTool({u"calendar"_s, u"1899"_s, u"1"_s}).status, 2);

        QTemporaryDir dir;
        const QString dict = dir.filePath(u"mine.dic"_s);
        QFile f(dict);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ABC/xyz\n");
        f.close();
        // With --dict the given file replaces the default dictionary. ABC matches both abc and ABC
        // here, and both become xyz.
        run = test::runTool({u"proofread"_s, u"--dict"_s, dict}, "abc ABC");
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, "xyz xyz"_ba);    }

    // A word or file the run cannot find is a failed run (1), with the reason; a wrong argument is a
    // usage error (2). Every message is in the program's language.
    void commandLineFailures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("unknown idiom") << QStringList{u"idiom"_s, u"无此成语"_s} << 1 << u"成语库中没有“无此成语”"_s;
        // An empty idiom is a usage error (2), not a failed lookup (1).
        QTest::newRow("empty idiom") << QStringList{u"idiom"_s, QString()} << 2 << u"idiom："_s;
        QTest::newRow("missing dictionary") << QStringList{u"proofread"_s, u"--dict"_s, u"/nonexistent/my.dic"_s} << 1
                                            << u"/nonexistent/my.dic：文件不存在"_s;
        QTest::newRow("dictionary option without file") << QStringList{u"proofread"_s, u"--dict"_s} << 2 << u"--dict FILE"_s;
        QTest::newRow("calendar year") << QStringList{u"calendar"_s, u"1899"_s, u"1"_s} << 2 << u"年份"_s;
    }
    void commandLineFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, said);
        QTemporaryDir dir;
        qputenv("QUILLET_DATA_DIR", dir.path().toUtf8());
        QFile f(dir.filePath(u"chenyu.txt"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kIdioms);
        f.close();
        // Every row gets the same stdin and data directory. A failed run writes nothing to stdout.
        const test::ToolRun run = test::runTool(args, "迫不急待");
        QCOMPARE(run.status, status);
        QVERIFY(run.out.isEmpty());
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.contains(said), qPrintable(err));
        // No English sentence beside the Chinese one.
        QVERIFY2(!err.contains(u"cannot"_s) && !err.contains(u" must "_s) && !err.contains(u"no idiom"_s), qPrintable(err));
    }
};

// Runs every private slot as a test. Each _data slot supplies the rows for the slot of the same
// name.
QTEST_MAIN(TestReferenceCommands)
#include "tst_referencecommands.moc"
