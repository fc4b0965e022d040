// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session/documentlifecycle.h"
#include "app/session/edithistory.h"
#include "app/session/recovery.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "richtext/rtf.h"

#include "windowsession.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>

#include "fixtures.h"

using namespace Qt::StringLiterals;
using Answer = platform::Prompter::Answer;

namespace {

// The text files of tests/data.
QByteArray fixture(const QString &name)
{
    return test::fixtureBytes(QStringLiteral("text/") + name);
}

} // namespace

class TestDocumentLifecycle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A file keeps its encoding and line ends: opened, edited and saved, only the edit changes.
    void saveKeepsTheFileForm_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("form");
        const QByteArray utf8 = fixture(u"hongloumeng-ch01.utf8.txt"_s);
        QTest::newRow("gbk") << fixture(u"hongloumeng-ch01.gbk.txt"_s) << u"GB18030 · CRLF"_s;
        QTest::newRow("utf8") << utf8 << u"UTF-8 · CRLF"_s;
        QTest::newRow("utf8 bom") << fixture(u"hongloumeng-ch01.utf8bom.txt"_s) << u"UTF-8 BOM · CRLF"_s;
        QTest::newRow("utf16le") << fixture(u"hongloumeng-ch01.utf16le-bom.txt"_s) << u"UTF-16 LE · CRLF"_s;
        QTest::newRow("utf16be") << fixture(u"hongloumeng-ch01.utf16be-bom.txt"_s) << u"UTF-16 BE · CRLF"_s;
        QTest::newRow("utf8 lf") << QByteArray(utf8).replace("\r\n", "\n") << u"UTF-8 · LF"_s;
        QTest::newRow("gbk cr") << QByteArray(fixture(u"hongloumeng-ch01.gbk.txt"_s)).replace("\r\n", "\r")
                                << u"GB18030 · CR"_s;
        QTest::newRow("big5") << fixture(u"hongloumeng-ch01.big5.txt"_s) << u"Big5 · CRLF"_s;
        QTest::newRow("big5 lf") << fixture(u"sunzi-bingfa-traditional.big5.txt"_s) << u"Big5 · LF"_s;
    }
    void saveKeepsTheFileForm()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, form);
        test::WindowSession s({{u"codepage"_s, u"UTF-8"_s}});
        const QString path = s.write(u"novel.txt"_s, bytes);
        s.start({path});
        QCOMPARE(document::formName(s.editor().textForm()), form);
        QVERIFY(s.window->document().save());
        QCOMPARE(test::WindowSession::bytesOf(path), bytes);

        // An edit at the start changes only those bytes.
        s.editor().setSelStart(0);
        s.editor().setSelText(u"序"_s);
        QVERIFY(s.window->document().save());
        const QByteArray saved = test::WindowSession::bytesOf(path);
        QCOMPARE(document::decodeText(saved).form, document::decodeText(bytes).form);
        QVERIFY(saved.endsWith(bytes.right(200)));
    }

    // A file whose lines end in more than one way keeps each line's break through an edit and a save;
    // the status bar says so, and the line-end menu still makes them one kind.
    void mixedLineEndsKeptPerLine()
    {
        test::WindowSession s({{u"codepage"_s, u"UTF-8"_s}});
        const QByteArray bytes = "\xE4\xB8\x80\r\r\n\xE4\xBA\x8C\r\n\xE4\xB8\x89\n"_ba; // 一 CR, CR LF, 二 CR LF, 三 LF
        const QString path = s.write(u"mixed.txt"_s, bytes);
        s.start({path});
        QCOMPARE(s.window->findChild<QLabel *>(u"StBar_form"_s)->text(), u"UTF-8 · 混合"_s);
        for (int i = 0; i < 3; ++i)
            QVERIFY(!s.action(u"mnfsaveeol_%1"_s.arg(i))->isChecked());
        s.editor().setSelStart(s.editor().text().indexOf(u"二"_s));
        s.editor().setSelText(u"新行\r\n"_s);
        QVERIFY(s.window->document().save());
        QCOMPARE(test::WindowSession::bytesOf(path),
                 "\xE4\xB8\x80\r\r\n\xE6\x96\xB0\xE8\xA1\x8C\r\n\xE4\xBA\x8C\r\n\xE4\xB8\x89\n"_ba);
        s.action(u"mnfsaveeol_0"_s)->trigger();
        QCOMPARE(s.window->findChild<QLabel *>(u"StBar_form"_s)->text(), u"UTF-8 · CRLF"_s);
        QVERIFY(s.window->document().save());
        QCOMPARE(test::WindowSession::bytesOf(path),
                 "\xE4\xB8\x80\r\n\r\n\xE6\x96\xB0\xE8\xA1\x8C\r\n\xE4\xBA\x8C\r\n\xE4\xB8\x89\r\n"_ba);
    }

    // A file that cannot be read changes nothing: not the text, its file, its caption or its history.
    void failedOpenChangesNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing") << u"missing.txt"_s;
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("utf32") << u"u32.txt"_s;
        QTest::newRow("binary refused") << u"binary.bin"_s;
    }
    void failedOpenChangesNothing()
    {
        QFETCH(QString, target);
        test::WindowSession s({{u"codepage"_s, u"UTF-8"_s}});
        const QString mine = s.write(u"mine.txt"_s, "my text");
        s.write(u"folder/inside.txt"_s, "x");
        s.write(u"u32.txt"_s, QByteArray("\xFF\xFE\x00\x00\x2D\x4E\x00\x00", 8));
        s.write(u"binary.bin"_s, QByteArray("\x7F" "ELF\x00\x01", 6));
        s.start({mine});
        s.editor().setSelStart(7);
        s.editor().setSelText(u" typed"_s);
        const QString caption = s.window->windowTitle();
        s.prompter.clearShown();
        s.answer(Answer::No); // the binary file's warning

        QVERIFY(!s.window->document().openDocument(s.dir.filePath(target)));
        QCOMPARE(s.editor().text(), u"my text typed"_s);
        QCOMPARE(s.window->document().currentPath(), mine);
        QVERIFY(s.window->document().isModified());
        QCOMPARE(s.window->windowTitle(), caption);
        QCOMPARE(s.messages().size(), 1); // the reason, or the binary file's question
        s.action(u"mneundo"_s)->trigger();
        QCOMPARE(s.editor().text(), u"my text"_s);
        QCOMPARE(test::WindowSession::bytesOf(mine), "my text"_ba);
    }

    // UTF-8 cut short by a byte opens as UTF-8, says so, and a save asks before writing U+FFFD.
    void damagedUtf8OpensAsUtf8()
    {
        test::WindowSession s({{u"codepage"_s, u"GB18030"_s}});
        const QByteArray bytes = u"这是一段中文。"_s.repeated(100).toUtf8().chopped(1);
        const QString path = s.write(u"cut.txt"_s, bytes);
        s.start({path});
        QVERIFY(s.editor().text().startsWith(u"这是一段中文。"_s));
        QCOMPARE(document::formName(s.editor().textForm()), u"UTF-8 · CRLF"_s);
        QVERIFY(s.window->findChild<QLabel *>(u"StBar_2"_s)->text().contains(u"不是有效的 UTF-8"_s));
        s.answer(Answer::No);
        QVERIFY(!s.window->document().save());
        QCOMPARE(test::WindowSession::bytesOf(path), bytes);
    }

    // 新建 and 关闭 leave no word on the status bar about the file that was open.
    void newDocumentClearsTheFileStatus()
    {
        test::WindowSession s;
        const QString path = s.write(u"a.txt"_s, "abc");
        s.start({path});
        const QLabel *status = s.window->findChild<QLabel *>(u"StBar_2"_s);
        QVERIFY(status->text().contains(u"该文件有:3字节"_s));
        s.window->document().newDocument();
        QCOMPARE(status->text(), QString());
        QVERIFY(s.window->document().openDocument(path));
        QVERIFY(!status->text().isEmpty());
        s.window->document().closeDocument();
        QCOMPARE(status->text(), QString());
    }

    // A file whose name is as long as a folder entry allows is saved like any other; a name beyond
    // that is named as the reason, not as a missing drive.
    void longNameSaves()
    {
        test::WindowSession s({{u"codepage"_s, u"UTF-8"_s}});
        const QString name = u"长"_s.repeated(83) + u".txt"_s; // 253 bytes
        const QString path = s.write(name, "text");
        s.start({path});
        s.editor().setSelText(u"more "_s);
        QVERIFY(s.window->document().save());
        QCOMPARE(test::WindowSession::bytesOf(path), "more text"_ba);
        QVERIFY(s.messages().isEmpty());
        s.prompter.enqueue(s.dir.filePath(u"长"_s.repeated(90) + u".txt"_s)); // the Save As dialog's answer
        s.trigger(u"mnfsavas"_s);
        QCOMPARE(s.messages().size(), 1);
        QVERIFY(s.messages().first().startsWith(u"文件名太长"_s));
    }

    // Start-up removes the temporary copy a killed save left beside a file the user worked on.
    void killedSaveLeavesNoTemporary()
    {
        test::WindowSession s({{u"memoryls"_s, u"True"_s}});
        const QString file = s.write(u"work/novel.txt"_s, "text");
        const QString left = s.write(u"work/novel.txt.quillet-Ab12Cd"_s, QByteArray(1000, 'x'));
        const QString other = s.write(u"work/other.txt.quillet-Ab12Cd"_s, "y");
        for (const QString &p : {left, other}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        s.settings->write(u"recent"_s, u"history(0)"_s, file);
        s.start();
        QVERIFY(!QFile::exists(left));
        QVERIFY(!QFile::exists(other));
        QVERIFY(QFile::exists(file));
    }

    // A file with NUL bytes opens after the warning, and a save over it asks first.
    void binaryFileAsksBeforeSave()
    {
        test::WindowSession s({{u"codepage"_s, u"UTF-8"_s}});
        const QByteArray bytes("a\x00" "b", 3);
        const QString path = s.write(u"data.bin"_s, bytes);
        s.start();
        s.answer(Answer::Yes);
        QVERIFY(s.window->document().openDocument(path));
        QCOMPARE(s.editor().text(), QString::fromLatin1(bytes));
        s.answer(Answer::No);
        QVERIFY(!s.window->document().save());
        QCOMPARE(s.messages().size(), 2);
        s.answer(Answer::Yes);
        QVERIFY(s.window->document().save());
        QCOMPARE(test::WindowSession::bytesOf(path), bytes);
    }

    // Yes to the save question, then Cancel in the Save As dialog: the window and the text stay.
    void cancelledSaveAsCancelsTheAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("quit") << u"mnfquit"_s;
        QTest::newRow("new") << u"mnfnew"_s;
        QTest::newRow("close") << u"mnfclose"_s;
    }
    void cancelledSaveAsCancelsTheAction()
    {
        QFETCH(QString, action);
        test::WindowSession s;
        s.start();
        s.window->show();
        s.editor().setText(u"unsaved work"_s);
        s.answer(Answer::Yes);
        s.prompter.enqueue(QString()); // Cancel in the Save As dialog
        s.action(action)->trigger();
        QCOMPARE(s.editor().text(), u"unsaved work"_s);
        QVERIFY(s.window->isVisible());
        QVERIFY(s.window->document().isModified());
    }

    // A plain-text file called .rtf is plain text, and is written back as such.
    void rtfNameWithPlainText()
    {
        test::WindowSession s({{u"codepage"_s, u"UTF-8"_s}});
        const QString path = s.write(u"notes.rtf"_s, "just some notes\r\n");
        s.start({path});
        QCOMPARE(s.editor().text(), u"just some notes\r\n"_s);
        QVERIFY(s.window->document().save());
        QCOMPARE(test::WindowSession::bytesOf(path), "just some notes\r\n"_ba);
    }

    // The encoding panel's menu: reopen in another encoding, save in another form.
    void reopenAndSaveInAnotherForm()
    {
        test::WindowSession s({{u"codepage"_s, u"UTF-8"_s}});
        const QString path = s.write(u"novel.txt"_s, fixture(u"hongloumeng-ch01.gbk.txt"_s));
        s.start({path});
        QLabel *panel = s.window->findChild<QLabel *>(u"StBar_form"_s);
        QVERIFY(panel);
        QCOMPARE(panel->text(), u"GB18030 · CRLF"_s);
        QVERIFY(s.action(u"mnfsaveenc_2"_s)->isChecked());
        const QString text = s.editor().text();

        s.action(u"mnfreopen_0"_s)->trigger(); // unmodified: no question
        QCOMPARE(panel->text(), u"UTF-8 · CRLF"_s);
        QVERIFY(s.editor().text().contains(QChar::ReplacementCharacter));
        s.action(u"mnfreopen_2"_s)->trigger();
        QCOMPARE(s.editor().text(), text);
        QVERIFY(s.messages().isEmpty());

        // Edited text: the question comes first, and Cancel keeps the edit.
        s.editor().setSelText(u"序"_s);
        s.answer(Answer::Cancel);
        s.action(u"mnfreopen_0"_s)->trigger();
        QVERIFY(s.editor().text().startsWith(u"序"_s));
        s.answer(Answer::No);
        s.action(u"mnfreopen_2"_s)->trigger();
        QCOMPARE(s.editor().text(), text);

        s.action(u"mnfsaveenc_3"_s)->trigger();
        s.action(u"mnfsaveeol_1"_s)->trigger();
        QCOMPARE(panel->text(), u"UTF-16 LE · LF"_s);
        QVERIFY(s.action(u"mnfsaveenc_3"_s)->isChecked() && !s.action(u"mnfsaveenc_2"_s)->isChecked());
        QVERIFY(s.window->document().isModified());
        QVERIFY(s.window->document().save());
        QCOMPARE(test::WindowSession::bytesOf(path),
                 QByteArray(fixture(u"hongloumeng-ch01.utf16le-bom.txt"_s)).replace(QByteArray("\r\0\n\0", 4), QByteArray("\n\0", 2)));
    }

    // Too short to tell from GB18030, a Big5 title is read as GB18030; reopened as Big5 it reads
    // right and is saved back as the same bytes.
    void reopenAsBig5()
    {
        test::WindowSession s({{u"codepage"_s, u"UTF-8"_s}});
        const QByteArray title = "\xAC\xF5\r\n"_ba; // 紅
        const QString path = s.write(u"title.txt"_s, title);
        s.start({path});
        QLabel *panel = s.window->findChild<QLabel *>(u"StBar_form"_s);
        QCOMPARE(panel->text(), u"GB18030 · CRLF"_s);
        QVERIFY(s.action(u"mnfreopen_5"_s)->isEnabled());
        s.action(u"mnfreopen_5"_s)->trigger();
        QCOMPARE(s.editor().text(), u"紅\r\n"_s);
        QCOMPARE(panel->text(), u"Big5 · CRLF"_s);
        QVERIFY(s.action(u"mnfsaveenc_5"_s)->isChecked());
        s.editor().setSelStart(1);
        s.editor().setSelText(u"樓"_s);
        QVERIFY(s.window->document().save());
        QCOMPARE(test::WindowSession::bytesOf(path), "\xAC\xF5\xBC\xD3\r\n"_ba);
        QVERIFY(s.messages().isEmpty());
    }

    // A character Big5 cannot hold is never written as "?": the save names it and offers UTF-8 or
    // GB18030 instead; Cancel writes nothing and keeps the changes.
    void unwritableCharactersAreAskedAbout_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("form"); // empty when nothing is written
        QTest::newRow("utf8") << Answer::Yes << u"UTF-8 · CRLF"_s;
        QTest::newRow("gb18030") << Answer::No << u"GB18030 · CRLF"_s;
        QTest::newRow("cancel") << Answer::Cancel << QString();
    }
    void unwritableCharactersAreAskedAbout()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, form);
        test::WindowSession s({{u"codepage"_s, u"UTF-8"_s}});
        const QByteArray big5 = fixture(u"hongloumeng-ch01.big5.txt"_s);
        const QString path = s.write(u"novel.txt"_s, big5);
        s.start({path});
        QLabel *panel = s.window->findChild<QLabel *>(u"StBar_form"_s);
        QCOMPARE(panel->text(), u"Big5 · CRLF"_s);
        const QString text = s.editor().text();
        s.editor().setSelStart(0);
        s.editor().setSelText(u"红楼梦 紅樓夢\r\n"_s);

        s.answer(answer);
        const bool saved = s.window->document().save();
        QCOMPARE(s.prompter.shown().size(), 1);
        const auto &question = s.prompter.shown().first();
        QCOMPARE(question.buttons, platform::Prompter::Buttons::Utf8Gb18030Cancel);
        QVERIFY2(question.text.contains(u"红 楼"_s) && !question.text.contains(u"紅"_s), qPrintable(question.text));
        if (form.isEmpty()) {
            QVERIFY(!saved);
            QCOMPARE(test::WindowSession::bytesOf(path), big5);
            QVERIFY(s.window->document().isModified());
            QCOMPARE(panel->text(), u"Big5 · CRLF"_s);
            return;
        }
        QVERIFY(saved);
        QCOMPARE(panel->text(), form);
        const document::DecodedText written = document::decodeText(test::WindowSession::bytesOf(path));
        QCOMPARE(document::formName(written.form), form);
        QCOMPARE(written.text, u"红楼梦 紅樓夢\r\n"_s + text);
    }

    // Unsaved text outlives a run that ends without closing: the next start offers it back.
    void unsavedTextIsRecovered_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("restored") << true;
        QTest::newRow("given up") << false;
    }
    void unsavedTextIsRecovered()
    {
        QFETCH(bool, restore);
        test::WindowSession crashed({{u"codepage"_s, u"UTF-8"_s}});
        const QString path = crashed.write(u"draft.txt"_s, "first words");
        crashed.start({path});
        crashed.editor().setSelStart(11);
        crashed.editor().setSelText(u"，还有没保存的"_s);
        auto *recovery = crashed.window->findChild<app::RecoveryFiles *>();
        QVERIFY(recovery);
        recovery->flush();
        const QDir folder(crashed.dir.filePath(u"data/recovery"_s));
        const QStringList written = folder.entryList({u"*.txt"_s, u"*.info"_s}, QDir::Files);
        QCOMPARE(written.size(), 2);
        // What a killed run leaves: its files, and no live lock.
        for (const QString &name : written)
            QVERIFY(QFile::rename(folder.filePath(name), folder.filePath(u"killed"_s + name.mid(name.indexOf(u'.')))));

        test::WindowSession next({{u"codepage"_s, u"UTF-8"_s}});
        qputenv("QUILLET_DATA_DIR", crashed.dir.filePath(u"data"_s).toUtf8());
        next.answer(restore ? Answer::Yes : Answer::No);
        next.start();
        QCOMPARE(next.prompter.shown().size(), 1);
        QVERIFY(next.prompter.shown().first().text.contains(path));
        QCOMPARE(next.prompter.shown().first().buttons, platform::Prompter::Buttons::RestoreDiscard);
        QVERIFY(!folder.exists(u"killed.txt"_s));
        if (restore) {
            QCOMPARE(next.editor().text(), u"first words，还有没保存的"_s);
            QCOMPARE(next.window->document().currentPath(), path);
            QVERIFY(next.window->document().isModified());
            // Safe again in this run's own file until it is saved, which removes it.
            QCOMPARE(folder.entryList({u"*.txt"_s}, QDir::Files).size(), 1);
            QVERIFY(next.window->document().save());
            QCOMPARE(test::WindowSession::bytesOf(path), QStringLiteral("first words，还有没保存的").toUtf8());
        } else {
            QVERIFY(next.editor().text().isEmpty());
        }
        QCOMPARE(folder.entryList({u"*.txt"_s}, QDir::Files).size(), 0);
    }

    // Any file name comes back exactly from a recovery record, line breaks, "=" and "%" included; a
    // record that does not parse (as older runs wrote for such a name) is not offered at all.
    void recoveryKeepsAnyPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("line break") << u"notes\nold.txt"_s;
        QTest::newRow("equals and percent") << u"a=b%41 c.txt"_s;
        QTest::newRow("carriage return at the end") << u"notes\r"_s;
    }
    void recoveryKeepsAnyPath()
    {
        QFETCH(QString, name);
        test::WindowSession crashed({{u"codepage"_s, u"UTF-8"_s}});
        const QString other = crashed.write(u"notes"_s, "another file");
        const QString path = crashed.write(name, "draft");
        crashed.start();
        QVERIFY(crashed.window->document().openDocument(path));
        crashed.editor().setSelStart(5);
        crashed.editor().setSelText(u" more"_s);
        auto *recovery = crashed.window->findChild<app::RecoveryFiles *>();
        QVERIFY(recovery);
        recovery->flush();
        const QDir folder(crashed.dir.filePath(u"data/recovery"_s));
        for (const QString &n : folder.entryList({u"*.txt"_s, u"*.info"_s}, QDir::Files))
            QVERIFY(QFile::rename(folder.filePath(n), folder.filePath(u"killed"_s + n.mid(n.indexOf(u'.')))));
        // What an older run wrote for the same file: its path split over two lines.
        crashed.write(u"data/recovery/older.txt"_s, "older text");
        QFile older(crashed.write(u"data/recovery/older.info"_s, "path=" + path.toUtf8() + "\nwritten=2026-01-01T00:00:00\n"));
        QVERIFY(older.open(QIODevice::ReadWrite));
        QVERIFY(older.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        older.close();

        test::WindowSession next({{u"codepage"_s, u"UTF-8"_s}});
        qputenv("QUILLET_DATA_DIR", crashed.dir.filePath(u"data"_s).toUtf8());
        next.answer(Answer::Yes);
        next.answer(Answer::No);
        next.start();
        QCOMPARE(next.window->document().currentPath(), path);
        QCOMPARE(next.editor().text(), u"draft more"_s);
        QVERIFY(next.window->document().save());
        QCOMPARE(test::WindowSession::bytesOf(path), "draft more"_ba);
        QCOMPARE(test::WindowSession::bytesOf(other), "another file"_ba);
        // The older record is offered only when it reads as one path.
        QCOMPARE(next.prompter.shown().size(), name.contains(u'\n') ? 1 : 2);
    }

    // An RTF document's recovery copy is RTF: restored and saved, its formatting is all there.
    void recoveredRtfKeepsItsFormatting()
    {
        test::WindowSession crashed({{u"codepage"_s, u"UTF-8"_s}});
        const QByteArray original = R"({\rtf1\ansi{\colortbl;\red255\green0\blue0;}{\b bold text} {\cf1 red text} )"
                                    R"({\i italic}{\fs40  big}\par\trowd\cellx1000\cellx2000\pard\intbl A\cell B\cell\row\pard end})";
        const QString path = crashed.write(u"letter.rtf"_s, original);
        crashed.start({path});
        crashed.editor().setSelStart(crashed.editor().textLength());
        crashed.editor().setSelText(u"，补充"_s);
        auto *recovery = crashed.window->findChild<app::RecoveryFiles *>();
        QVERIFY(recovery);
        recovery->flush();
        const QDir folder(crashed.dir.filePath(u"data/recovery"_s));
        for (const QString &name : folder.entryList({u"*.txt"_s, u"*.info"_s}, QDir::Files))
            QVERIFY(QFile::rename(folder.filePath(name), folder.filePath(u"killed"_s + name.mid(name.indexOf(u'.')))));

        test::WindowSession next({{u"codepage"_s, u"UTF-8"_s}});
        qputenv("QUILLET_DATA_DIR", crashed.dir.filePath(u"data"_s).toUtf8());
        next.answer(Answer::Yes);
        next.start();
        QCOMPARE(next.window->document().currentPath(), path);
        QVERIFY(next.window->document().save());

        QTextDocument saved;
        QVERIFY(richtext::rtf::read(test::WindowSession::bytesOf(path), saved));
        QVERIFY(saved.toPlainText().endsWith(u"end，补充"_s));
        const auto formatOf = [&saved](const QString &text) { return saved.find(text).charFormat(); };
        QCOMPARE(formatOf(u"bold"_s).fontWeight(), int(QFont::Bold));
        QVERIFY(formatOf(u"italic"_s).fontItalic());
        QCOMPARE(formatOf(u"red"_s).foreground().color(), QColor(255, 0, 0));
        QCOMPARE(formatOf(u"big"_s).fontPointSize(), 20.0);
        QCOMPARE(saved.rootFrame()->childFrames().size(), 1);
    }

    // A recovery copy that cannot be given back in its file's form (plain text of an RTF file, as
    // older copies hold it) is restored untitled: a save asks for a name instead of stripping the file.
    void recoveredTextOfAnRtfFileIsUntitled()
    {
        test::WindowSession crashed({{u"codepage"_s, u"UTF-8"_s}});
        const QByteArray original = R"({\rtf1 {\b bold}})";
        const QString path = crashed.write(u"letter.rtf"_s, original);
        const QDir folder(crashed.dir.filePath(u"data/recovery"_s));
        QVERIFY(folder.mkpath(u"."_s));
        crashed.write(u"data/recovery/killed.txt"_s, "bold and more");
        crashed.write(u"data/recovery/killed.info"_s, "path=" + path.toUtf8() + "\nwritten=2026-01-01T00:00:00\n");

        test::WindowSession next({{u"codepage"_s, u"UTF-8"_s}});
        qputenv("QUILLET_DATA_DIR", crashed.dir.filePath(u"data"_s).toUtf8());
        next.answer(Answer::Yes);
        next.start();
        QCOMPARE(next.editor().text(), u"bold and more"_s);
        QVERIFY(next.window->document().currentPath().isEmpty());
        QVERIFY(next.window->document().isModified());
        QCOMPARE(test::WindowSession::bytesOf(path), original);
    }

    // Saving an RTF document that held what this program cannot keep asks first; No leaves the file.
    void lostContentIsAskedAboutBeforeSaving_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("no") << Answer::No;
        QTest::newRow("yes") << Answer::Yes;
    }
    void lostContentIsAskedAboutBeforeSaving()
    {
        QFETCH(Answer, answer);
        test::WindowSession s({{u"codepage"_s, u"UTF-8"_s}});
        const QByteArray original = R"({\rtf1 {\header page head}body{\footnote a note}\par})";
        const QString path = s.write(u"report.rtf"_s, original);
        s.start({path});
        s.editor().setSelStart(0);
        s.editor().setSelText(u"新"_s);
        s.answer(answer);
        QCOMPARE(s.window->document().save(), answer == Answer::Yes);
        QCOMPARE(s.prompter.shown().size(), 1);
        QCOMPARE(s.prompter.shown().first().text,
                 u"此文档含有本程序无法保存的内容（页眉和页脚、脚注），保存后将丢失。仍要保存吗？"_s);
        if (answer == Answer::No) {
            QCOMPARE(test::WindowSession::bytesOf(path), original);
            return;
        }
        QVERIFY(test::WindowSession::bytesOf(path).contains("\\u26032"));
        // Once saved, nothing more is lost: the next save does not ask again.
        QVERIFY(s.window->document().save());
        QCOMPARE(s.prompter.shown().size(), 1);
    }

    // An encrypted file's unsaved text is never written in clear for recovery.
    void sealedDocumentLeavesNoRecoveryCopy()
    {
        test::WindowSession s({{u"codepage"_s, u"UTF-8"_s}});
        const QString path = s.write(u"diary.txt"_s, "secret");
        s.start({path});
        s.window->document().setSealed(true);
        s.editor().setSelStart(6);
        s.editor().setSelText(u"，更多秘密"_s);
        auto *recovery = s.window->findChild<app::RecoveryFiles *>();
        QVERIFY(recovery);
        recovery->flush();
        QCOMPARE(QDir(s.dir.filePath(u"data/recovery"_s)).entryList({u"*.txt"_s}, QDir::Files).size(), 0);
        s.window->document().setSealed(false);
        recovery->flush();
        QCOMPARE(QDir(s.dir.filePath(u"data/recovery"_s)).entryList({u"*.txt"_s}, QDir::Files).size(), 1);
    }

    // After opening, the caret is at the start, where reading begins.
    void caretAtStartAfterOpen()
    {
        test::WindowSession s({{u"codepage"_s, u"UTF-8"_s}});
        const QString path = s.write(u"novel.txt"_s, fixture(u"hongloumeng-ch01.utf8.txt"_s));
        s.start({path});
        QCOMPARE(s.editor().selStart(), 0);
        QCOMPARE(s.editor().firstVisibleLine(), 0);
    }
};

QTEST_MAIN(TestDocumentLifecycle)
#include "tst_documentlifecycle.moc"
