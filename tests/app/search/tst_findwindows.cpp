// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/search/searchcommands.h"
#include "app/shell/mainwindow.h"
#include "app/settings/settingsstore.h"
#include "app/cli/textcli.h"
#include "document/mtextutf.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include "statusbarlog.h"
#include "windowsession.h"
#include "toolrun.h"
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Shown = platform::ScriptedPrompter::Shown;

namespace {


// The feature list every Session installs; only the search commands are built into the window, so
// each menu item these tests trigger comes from makeSearchCommands.
const app::FeatureFactory kFeatures[] = {app::makeSearchCommands};

struct Session : test::WindowSession {
    // The codepage and the feature list are set here, before a test calls start, so the window
    // that start builds uses them.
    Session() : WindowSession({{u"codepage"_s, u"UTF-8"_s}}) { features = kFeatures; }
    // Opens a tool window through its menu item.
    QDialog *open(const QString &item, const QString &windowName)
    {
        trigger(item);
        auto *w = window->findChild<QDialog *>(windowName);
        // Null both when no dialog of that name exists and when it exists but is hidden, so
        // QVERIFY(w) also checks that the menu item showed the window.
        return w && w->isVisible() ? w : nullptr;
    }
    // A real mouse click rather than a call to the button's slot, so a disabled button does
    // nothing, as it would for the user.
    void click(QDialog *w, const QString &button) { QTest::mouseClick(control<QPushButton>(w, button), Qt::LeftButton); }
};

} // namespace

class TestFindWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Finding and replacing walks on through the folder's files, writes back only the files it changed
    // (an RTF file as RTF), and reports once with the totals of the run.
    void folderRunAcrossThreeFiles()
    {
        Session s;
        // a.txt holds 甲 twice, b.txt (GB18030) holds none, and c.rtf holds one, as its selection
        // further down shows.
        const QString a = s.write(u"run/a.txt"_s, u"甲乙甲"_s.toUtf8());
        const QByteArray gbk = document::encodeGb18030(u"丙丁"_s);
        const QString b = s.write(u"run/b.txt"_s, gbk);
        const QString c = s.write(u"run/c.rtf"_s, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\b \\u30002?\\b0 end}"_ba);
        s.start({a});
        QDialog *w = s.open(u"mnsreplac"_s, u"Frmfind"_s);
        QVERIFY(w);
        QVERIFY(s.control<QCheckBox>(w, u"Check1_2"_s)->isChecked());
        s.control<QComboBox>(w, u"Combo1_0"_s)->setEditText(u"甲"_s);
        s.control<QComboBox>(w, u"Combo1_1"_s)->setEditText(u"乙"_s);

        s.click(w, u"Cmdfind_0"_s);
        QCOMPARE(s.control<QPushButton>(w, u"Cmdfind_0"_s)->text(), u"下一个(&F)"_s);
        // Trace: the first find selected 甲 at 0; this replaces it (乙乙甲) and moves on to the 甲 at
        // 2, which is found but left as it is.
        s.click(w, u"Cmdfind_1"_s); // replaces the first, finds the second
        QCOMPARE(s.editor().text(), u"乙乙甲"_s);
        QCOMPARE(s.editor().selStart(), 2);
        // Nothing more in a.txt, so the run writes it, passes b.txt, which has no match, and stops
        // on the 甲 in c.rtf.
        s.click(w, u"Cmdfind_0"_s); // a.txt is done: written, then b.txt, then c.rtf
        QCOMPARE(s.window->document().currentPath(), c);
        QCOMPARE(s.editor().selText(), u"甲"_s);
        QVERIFY(s.messages().isEmpty());
        s.click(w, u"Cmdfind_1"_s);

        // Three found (two in a.txt, one in c.rtf) and two replaced (the first in a.txt and the
        // one in c.rtf).
        QCOMPARE(s.messages(), QStringList{u"已经查找结束，共找到3处该字符，并替换掉2处  "_s});
        QCOMPARE(s.prompter.shown().last().title, u"查找替换"_s);
        QCOMPARE(s.bytesOf(a), u"乙乙甲"_s.toUtf8());
        // b.txt had no match, so its GB18030 bytes are left exactly as they were.
        QCOMPARE(s.bytesOf(b), gbk);
        const QByteArray rtf = s.bytesOf(c);
        QVERIFY2(rtf.startsWith("{\\rtf") && rtf.contains("\\u20057"), rtf.constData()); // 乙
        QVERIFY(!s.control<QPushButton>(w, u"Cmdfind_1"_s)->isEnabled());
        QCOMPARE(s.control<QPushButton>(w, u"Cmdfind_0"_s)->text(), u"查找(&F)"_s);
        QCOMPARE(s.control<QComboBox>(w, u"Combo1_0"_s)->count(), 3);

        // With the whole folder off, the end of the first file is the user's end of the run; nothing
        // was replaced, so nothing is written.
        s.window->document().setCurrentPath(b);
        QVERIFY(s.window->openFile(b));
        s.control<QCheckBox>(w, u"Check1_2"_s)->setChecked(false);
        s.control<QComboBox>(w, u"Combo1_0"_s)->setEditText(u"丙"_s);
        s.prompter.clearShown();
        s.click(w, u"Cmdfind_0"_s);
        // The first click selects 丙; the second reaches the end of b.txt, which ends the run with
        // 1 found and 0 replaced.
        s.click(w, u"Cmdfind_0"_s);
        QCOMPARE(s.messages(), QStringList{u"用户自己结束，共找到1处该字符，并替换掉0处  "_s});
        QCOMPARE(s.bytesOf(b), gbk);
    }

    // Replace all and regular-expression replace are one change each; a rejected pattern is named and
    // changes nothing.
    void replacementsAreOneUndoStep()
    {
        Session s;
        s.start();
        const QString original = u"第1回 甲\r\n第22回 甲"_s;
        s.editor().setText(original);
        QDialog *w = s.open(u"mnsreplac"_s, u"Frmfind"_s);
        QVERIFY(w);
        s.control<QComboBox>(w, u"Combo1_0"_s)->setEditText(u"甲"_s);
        // ^回车符 in the replacement box stands for a line break, so each 甲 becomes CRLF, giving 第1回
        // CRLF CRLF 第22回 CRLF.
        s.control<QComboBox>(w, u"Combo1_1"_s)->setEditText(u"^回车符"_s);
        s.click(w, u"Cmdfind_2"_s);
        QCOMPARE(s.editor().text(), u"第1回 \r\n\r\n第22回 \r\n"_s);
        s.trigger(u"mneundo"_s);
        QCOMPARE(s.editor().text(), original);

        // Check1_3 switches to expression mode: the label and Check1_1 are retitled, and
        // replace-all is disabled.
        QTest::mouseClick(s.control<QCheckBox>(w, u"Check1_3"_s), Qt::LeftButton);
        QCOMPARE(s.control<QLabel>(w, u"Label1"_s)->text(), u"表达式(&L)"_s);
        QCOMPARE(s.control<QCheckBox>(w, u"Check1_1"_s)->text(), u"匹配所有    (&P)"_s);
        QVERIFY(!s.control<QPushButton>(w, u"Cmdfind_2"_s)->isEnabled());
        s.control<QCheckBox>(w, u"Check1_1"_s)->setChecked(true);
        s.control<QComboBox>(w, u"Combo1_0"_s)->setEditText(u"第(\\d+)回"_s);
        s.control<QComboBox>(w, u"Combo1_1"_s)->setEditText(u"[$1]"_s);
        s.click(w, u"Cmdfind_1"_s);
        // With 匹配所有 on, both matches are rewritten: 第1回 becomes [1] and 第22回 becomes [22].
        QCOMPARE(s.editor().text(), u"[1] 甲\r\n[22] 甲"_s);
        s.trigger(u"mneundo"_s);
        QCOMPARE(s.editor().text(), original);

        s.click(w, u"Cmdfind_0"_s);
        QCOMPARE(s.messages().last(), u"成功找到 2 项匹配项!   "_s);
        // Finding in expression mode reports the count and leaves the last match, 第22回, selected
        // and coloured red.
        QCOMPARE(s.editor().selText(), u"第22回"_s);
        QCOMPARE(s.editor().selColor(), QColor(255, 0, 0));

        // An unclosed group: the message names the pattern error, and the text is untouched.
        s.control<QComboBox>(w, u"Combo1_0"_s)->setEditText(u"(第"_s);
        s.click(w, u"Cmdfind_1"_s);
        QVERIFY2(s.messages().last().startsWith(u"正则表达式有误：missing closing parenthesis"_s), qPrintable(s.messages().last()));
        QCOMPARE(s.editor().text(), original);
    }

    void batchWindowImportsAndApplies()
    {
        Session s;
        s.start();
        s.editor().setText(u"甲乙TEA"_s);
        // Five lines: two pairs (one with spaces around the bar), a blank line, a line with no
        // bar, and tea|茶. The label below counts four items, so the blank line is dropped and the
        // bar-less line is kept.
        const QString list = s.write(u"pairs.txt"_s, document::encodeGb18030(u"甲 | 乙\r\n乙乙|丙\r\n\r\n无竖线\r\ntea|茶\r\n"_s));
        QDialog *w = s.open(u"mnsplczth"_s, u"Frmplth"_s);
        QVERIFY(w);
        s.prompter.enqueue(list);
        s.click(w, u"cmdczth_6"_s);
        QCOMPARE(s.control<QLabel>(w, u"Label1_0"_s)->text(), u"共4项"_s);
        QCOMPARE(s.control<QLabel>(w, u"Label1_1"_s)->text(), u"其中0项被选中"_s);
        s.click(w, u"cmdczth_2"_s); // nothing selected yet
        QCOMPARE(s.editor().text(), u"甲乙TEA"_s);

        s.click(w, u"cmdczth_5"_s);
        QCOMPARE(s.control<QLabel>(w, u"Label1_1"_s)->text(), u"其中4项被选中"_s);
        s.click(w, u"cmdczth_2"_s);
        // Pairs apply in order, with the spaces trimmed and letter case ignored: 甲乙TEA becomes
        // 乙乙TEA, then 丙TEA, then 丙茶.
        QCOMPARE(s.editor().text(), u"丙茶"_s);
        s.trigger(u"mneundo"_s);
        QCOMPARE(s.editor().text(), u"甲乙TEA"_s);

        // Added pairs are written with spaces around the bar and come selected.
        s.control<QLineEdit>(w, u"Text_0"_s)->setText(u"丁"_s);
        s.control<QLineEdit>(w, u"Text_1"_s)->setText(u"戊"_s);
        s.click(w, u"cmdczth_0"_s);
        QCOMPARE(s.control<QListWidget>(w, u"List1"_s)->item(4)->text(), u"丁 | 戊"_s);
        QCOMPARE(s.control<QLabel>(w, u"Label1_1"_s)->text(), u"其中5项被选中"_s);
        s.click(w, u"cmdczth_7"_s);
        // cmdczth_7 writes the list into the editor one item per CRLF line; the blank line stays
        // gone and the bar-less line is kept.
        QCOMPARE(s.editor().text(), u"甲 | 乙\r\n乙乙|丙\r\n无竖线\r\ntea|茶\r\n丁 | 戊\r\n"_s);
    }

    // An automatic run whose replacement holds the opening symbol still comes to its end.
    void matchingFindEnds()
    {
        Session s;
        s.start();
        s.editor().setText(u"(甲)和(乙)"_s);
        // The selection (甲) supplies the opening and closing symbols read back from Text1_1 and
        // Text1_2.
        s.editor().select(0, 3);
        QDialog *w = s.open(u"mnfpipei"_s, u"Frmpipei"_s);
        QVERIFY(w);
        QCOMPARE(s.control<QLineEdit>(w, u"Text1_1"_s)->text(), u"("_s);
        QCOMPARE(s.control<QLineEdit>(w, u"Text1_2"_s)->text(), u")"_s);
        QTest::mouseClick(s.control<QCheckBox>(w, u"Check1_1"_s), Qt::LeftButton);
        QVERIFY(!s.control<QCheckBox>(w, u"Check1_0"_s)->isChecked());
        s.control<QPlainTextEdit>(w, u"Text1_0"_s)->setPlainText(u"(注"_s);
        s.click(w, u"Command1_0"_s);
        // Each bracketed span, symbols included, becomes (注. Because the replacement begins with
        // "(", the run would meet its own output, yet it still stops after 2.
        QCOMPARE(s.editor().text(), u"(注和(注"_s);
        QCOMPARE(s.messages(), QStringList{u" 已经查找结束,共找到2处！ "_s});
        s.trigger(u"mneundo"_s);
        QCOMPARE(s.editor().text(), u"(甲)和(乙)"_s);

        // With the closing symbol set to " ( ", the run refuses to start and names a missing
        // condition instead.
        s.control<QLineEdit>(w, u"Text1_2"_s)->setText(u" ( "_s);
        s.click(w, u"Command1_0"_s);
        QCOMPARE(s.messages().last(), u"缺少必要条件!  "_s);
    }

    void countHighlightAndCaretCommands()
    {
        Session s;
        s.start();
        s.editor().setText(QString(40000, u'字') + u"\r\nAbc abc\r\n\r\nabc"_s);
        s.prompter.enqueue(u"字"_s);
        s.trigger(u"mnswordnum"_s);
        QCOMPARE(s.messages().last(), u" “字”在此文中共出现40000次    "_s);
        s.prompter.enqueue(u"abc"_s);
        s.trigger(u"mnswordnum"_s);
        // Counting ignores letter case: Abc, abc and abc make 3.
        QCOMPARE(s.messages().last(), u" “abc”在此文中共出现3次    "_s);

        s.prompter.enqueue(u"abc"_s);
        s.prompter.enqueue(QColor(0, 0, 255));
        {
            test::StatusBarLog log(*s.window);
            s.trigger(u"mnshigh"_s);
            QCOMPARE(log.entries.size(), 2); // out of sight while colouring, back after the message
        }
        QCOMPARE(s.messages().last(), u"可能找不到该字符串或已处理结束"_s);
        // Offsets: 40000 字 fill 0–39999, CRLF takes 40000–40001, Abc starts at 40002, abc at
        // 40006, two CRLFs end at 40012, and the last abc starts at 40013.
        QCOMPARE(s.editor().selStart(), 40013); // the last occurrence stays selected
        QCOMPARE(s.editor().selColor(), QColor(0, 0, 255));
        s.editor().select(40002, 3); // "Abc": letter case counts when colouring
        QVERIFY(s.editor().selColor() != QColor(0, 0, 255));

        // The line asked for, even where the same characters stand earlier.
        s.editor().setText(u"甲乙\r\n丙\r\n甲乙\r\n"_s);
        s.prompter.enqueue(u"3"_s);
        s.trigger(u"mnsxword_1"_s);
        QCOMPARE(s.editor().selStart(), 7);
        QCOMPARE(s.editor().selText(), u"甲乙"_s);
        s.prompter.enqueue(u"4"_s);
        s.trigger(u"mnsxword_1"_s);
        QCOMPARE(s.messages().last(), u"该行内容为空！ "_s);
        s.trigger(u"mnsfend_1"_s);
        QCOMPARE(s.editor().selStart(), 9);
        s.trigger(u"mnsfend_0"_s);
        QCOMPARE(s.editor().selStart(), 7);
        QCOMPARE(s.editor().selLength(), 1);

        s.prompter.enqueue(u"乙"_s);
        s.trigger(u"mnsfind"_s);
        QCOMPARE(s.editor().selStart(), 1);
        s.trigger(u"mnsfnext"_s);
        // Find next goes from the 乙 at 1 to the one at 8; one more reaches the end and reports 2.
        QCOMPARE(s.editor().selStart(), 8);
        s.trigger(u"mnsfnext"_s);
        QCOMPARE(s.messages().last(), u"已找到文件末,共找到2个<乙>字符   "_s);
    }

    // quillet-text applies every pair of a list file, in order, with the window's own rules.
    void batchReplaceFromTheCommandLine()
    {
        Session s;
        // The list file is UTF-16 LE, starting with its byte-order mark and followed by the raw
        // code units.
        QByteArray list("\xFF\xFE");
        const QString pairs = u"甲|乙\r\n乙乙 | 丙\r\n"_s;
        list.append(reinterpret_cast<const char *>(pairs.utf16()), pairs.size() * 2);
        const QString listPath = s.write(u"pairs.txt"_s, list);
        const QString textPath = s.write(u"text.txt"_s, u"甲乙，甲"_s.toUtf8());
        auto run = [](const QStringList &args, QByteArray *out, QByteArray *err) {
            const test::ToolRun r = test::runTool(args);
            *out = r.out;
            *err = r.err;
            return r.status;
        };
        QByteArray out, err;
        QCOMPARE(run({u"batch-replace"_s, listPath, textPath}, &out, &err), 0);
        // In order: 甲乙，甲 becomes 乙乙，乙 under the first pair, then 丙，乙 under the second.
        QCOMPARE(QString::fromUtf8(out), u"丙，乙"_s);
        out.clear();
        // A list that cannot be read fails the run for each file, with the reason.
        QCOMPARE(run({u"batch-replace"_s, s.dir.filePath(u"missing.txt"_s), textPath}, &out, &err), 1);
        QVERIFY(out.isEmpty());
        QVERIFY(err.contains("missing.txt"));
    }
};

QTEST_MAIN(TestFindWindows)
#include "tst_findwindows.moc"
