// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/filecommands.h"
#include "app/shell/filepane.h"
#include "app/shell/mainwindow.h"
#include "app/settings/settingsstore.h"
#include "app/cli/textcli.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "files/sealed.h"

#include "fixtures.h"
#include "panesession.h"
#include "toolrun.h"
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Answer = platform::Prompter::Answer;
using Icon = platform::Prompter::Icon;
using PasswordAnswer = platform::Prompter::PasswordAnswer;

namespace {

// A main window whose pane opens on a temporary folder; every dialog answered by script.
struct Session : test::PaneSession {
    explicit Session(const QString &pattern, const QList<std::pair<QString, QByteArray>> &files = {})
        : PaneSession(u"小说"_s, pattern, files)
    {
    }
    // "<missing>" keeps an absent file from comparing equal to an empty one, which matters because
    // 2.txt must stay empty.
    QByteArray bytesOf(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A missing or disabled action fails the test instead of being triggered.
    void trigger(const QString &name)
    {
        QAction *a = window->findChild<QAction *>(name);
        QVERIFY2(a && a->isEnabled(), qPrintable(name));
        a->trigger();
    }
    // The box shown most recently.
    const platform::ScriptedPrompter::Shown &last() const { return prompter.shown().last(); }
};

} // namespace

class TestFilesWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Files are merged in the pane's list order, 1, 2, then 3.
    void mergeInListOrder()
    {
        Session s(u"*.txt"_s, {{u"1.txt"_s, "abc"}, {u"2.txt"_s, ""}, {u"3.txt"_s, "\xE4\xB8\xAD\r\n"}});
        // The target already holds 50 bytes, so the report of 8 bytes shows it is written over,
        // not appended to.
        s.put(u"合并.dat"_s, QByteArray(50, 'x'));

        // One of the sources as target: refused before anything is written.
        s.prompter.enqueue(s.path(u"2.txt"_s));
        s.trigger(u"mnufile_2"_s);
        QVERIFY(s.last().text.contains(u"不能是参加合并的文件"_s));
        QCOMPARE(s.bytesOf(u"2.txt"_s), QByteArray());

        s.prompter.enqueue(s.path(u"合并.dat"_s));
        // Yes answers the confirmation, and the report is the box after it, which is why the
        // question sits second from the end.
        s.answer(Answer::Yes);
        s.trigger(u"mnufile_2"_s);
        QCOMPARE(s.prompter.shown().at(s.prompter.shown().size() - 2).text, u"确定要合并文件  "_s + s.path(u"合并.dat"_s) + u"  吗？"_s);
        QCOMPARE(s.last().text, u" 文件合并完成! 共有 3 个文件参加了合并   \r\n 合并后文件 "_s + s.path(u"合并.dat"_s)
                                    + u" 大小为 8 字节   "_s);
        QCOMPARE(s.bytesOf(u"合并.dat"_s), QByteArray("abc\xE4\xB8\xAD\r\n"));
        // The status panel at index 2 is left empty after the merge.
        QVERIFY(s.window->statusPanel(2)->text().isEmpty());

        // Answering No to the question writes nothing.
        s.put(u"合并.dat"_s, "old");
        s.prompter.enqueue(s.path(u"合并.dat"_s));
        s.answer(Answer::No);
        s.trigger(u"mnufile_2"_s);
        QCOMPARE(s.bytesOf(u"合并.dat"_s), QByteArray("old"));
    }

    void splitByLines()
    {
        Session s(u"*.txt"_s);
        QStringList lines;
        for (int i = 1; i <= 25; ++i)
            lines << u"第%1行"_s.arg(i);
        // 25 lines joined by CRLF, with no break after the last one.
        const QString novel = s.put(u"novel.txt"_s, lines.join(u"\r\n"_s).toUtf8());
        QVERIFY(s.window->openFile(novel));
        // Setting the path tells the command which file on disk to split.
        s.window->document().setCurrentPath(novel);

        // The answer 10 goes to a box that states the count of 25 lines and proposes 10.
        s.prompter.enqueue(u"10"_s);
        s.trigger(u"mnufile_3"_s);
        QCOMPARE(s.last().text, u"当前文件共有:25行，请指定新生成文件的行数，然后确定开始按每个文件多少行进行分割"_s);
        QCOMPARE(s.last().detail, u"10"_s);
        // 25 lines at 10 a piece give three pieces, the last with 5 lines, and the pane lists them
        // after the source.
        QCOMPARE(s.pane->entries(), (QStringList{u"novel.txt"_s, u"novel1.txt"_s, u"novel2.txt"_s, u"novel3.txt"_s}));
        // Each piece ends with two CRLFs after its last line.
        QCOMPARE(s.bytesOf(u"novel1.txt"_s), (lines.mid(0, 10).join(u"\r\n"_s) + u"\r\n\r\n"_s).toUtf8());
        QCOMPARE(s.bytesOf(u"novel3.txt"_s), (lines.mid(20).join(u"\r\n"_s) + u"\r\n\r\n"_s).toUtf8());
        QCOMPARE(s.editor().text(), lines.join(u"\r\n"_s));
        // The open document keeps its text and stays unmodified.
        QVERIFY(!s.window->document().isModified());

        // Pieces that exist are replaced only on a Yes; as many lines as the document writes nothing.
        s.put(u"novel1.txt"_s, "mine");
        s.prompter.enqueue(u"20"_s);
        // No to replacing novel1.txt keeps its bytes.
        s.answer(Answer::No);
        s.trigger(u"mnufile_3"_s);
        QCOMPARE(s.bytesOf(u"novel1.txt"_s), QByteArray("mine"));
        // 25 is the whole document, so no new piece is made and the pane still lists four files.
        s.prompter.enqueue(u"25"_s);
        s.trigger(u"mnufile_3"_s);
        QCOMPARE(s.pane->entries().size(), 4);
    }

    void batchRename()
    {
        QList<std::pair<QString, QByteArray>> files;
        for (int i = 1; i <= 12; ++i)
            files.append({u"第%1章.txt"_s.arg(i), QByteArray::number(i)});
        // Files 第1章 to 第12章, each holding its own number as bytes.
        Session s(u"*.txt"_s, files);
        // No goes to the first box shown, and the queued answer "file" is the new base name.
        s.answer(Answer::No);
        s.prompter.enqueue(u"file"_s);
        s.trigger(u"mnufile_6"_s);
        QVERIFY(s.last().text.startsWith(u"    当前文件列表中包含 12 个文件，"_s));
        const QStringList numbered = s.pane->entries();
        // Twelve files are numbered from 00 with two digits, in list order.
        QCOMPARE(numbered.size(), 12);
        QCOMPARE(numbered.first(), u"file00.txt"_s);
        QCOMPARE(numbered.last(), u"file11.txt"_s);
        // List order was 第10章, 第11章, 第12章, 第1章 …: file03 is what 第1章 became.
        QCOMPARE(s.bytesOf(u"file03.txt"_s), QByteArray("1"));

        s.answer(Answer::No);
        // The answer FILE=回 turns file00.txt into 回00.txt.
        s.prompter.enqueue(u"FILE=回"_s);
        s.trigger(u"mnufile_6"_s);
        QCOMPARE(s.pane->entries().first(), u"回00.txt"_s);

        // A name taken stops the batch there; the renames before it stay.
        s.put(u"回01.TXT"_s, "taken");
        // Yes this time, with the answer TXT: each extension becomes .TXT until 回01.TXT, which is
        // already there, stops the batch.
        s.answer(Answer::Yes);
        s.prompter.enqueue(u"TXT"_s);
        s.trigger(u"mnufile_6"_s);
        // 回00.TXT holds "10", the content of 第10章, which came first in list order.
        QCOMPARE(s.bytesOf(u"回00.TXT"_s), QByteArray("10"));
        QCOMPARE(s.bytesOf(u"回01.txt"_s), QByteArray("11"));
        QCOMPARE(s.bytesOf(u"回01.TXT"_s), QByteArray("taken"));
        // The pane's pattern follows the new extension.
        QCOMPARE(s.pane->pattern(), u"*.TXT"_s);

        // With two extensions in the pattern the command refuses and renames nothing.
        s.pane->setPattern(u"*.txt;*.rtf"_s);
        s.answer(Answer::No);
        s.trigger(u"mnufile_6"_s);
        QCOMPARE(s.last().text, u"文件列表中包含多种文件格式,不能进行批量  \r\n改名,请先过滤文件列表为一种文件格式!   "_s);
    }

    void rtfToTextKeepsTheDocument()
    {
        QFile fixture(QStringLiteral(QUILLET_FIXTURES "/rtf/textedit_zh-gbk_striprtf-issue_28.rtf"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        // 龍.RTF holds plain words, not RTF.
        Session s(u"*.rtf"_s, {{u"情况 反映.rtf"_s, fixture.readAll()}, {u"龍.RTF"_s, "plain words"}});
        s.editor().setText(u"我的文档"_s);
        // Cancel on the box of mnrtf2txt writes nothing.
        s.answer(Answer::Cancel);
        s.trigger(u"mnrtf2txt"_s);
        QVERIFY(!QFile::exists(s.path(u"情况 反映.TXT"_s)));
        // Ok this time, through mnufile_4: the real RTF becomes 情况 反映.TXT.
        s.answer(Answer::Ok);
        s.trigger(u"mnufile_4"_s);
        QVERIFY(QString::fromUtf8(s.bytesOf(u"情况 反映.TXT"_s)).startsWith(u"印刷情况反映：\r\n"_s));
        // A file that is no RTF stops the run without a box and is not written over.
        QVERIFY(!QFile::exists(s.path(u"龍.TXT"_s)));
        // Converting files leaves the editor's document as it was, still modified from setText.
        QCOMPARE(s.editor().text(), u"我的文档"_s);
        QVERIFY(s.window->document().isModified());
    }

    void countsMessage()
    {
        Session s(u"*.txt"_s);
        s.editor().setText(u"中文ab c"_s);
        // For the whole text the box is titled " 文件属性" and lists paragraphs, Chinese and English
        // characters, spaces, the total, the size in bytes and the file state, here unsaved.
        s.trigger(u"mnfart"_s);
        QCOMPARE(s.last().title, u" 文件属性"_s);
        QVERIFY(s.last().text.startsWith(u"共　　分：1 段                  \r\n中文字数：2 字     \r\n英文字数：4 字  \r\n"
                                          "空格总数：1 个     \r\n字数总计：6 字 \r\n文件大小：8 字节   \r\n文件属性：未保存文件\r\n"_s));
        // Selecting "中文" changes the title and counts only the block: 2 Chinese, 0 English, and no
        // file-state line.
        s.editor().select(0, 2);
        s.trigger(u"mnfart"_s);
        QCOMPARE(s.last().title, u" 块内字数统计"_s);
        QVERIFY(s.last().text.startsWith(u"共　　分：1 段                  \r\n中文字数：2 字     \r\n英文字数：0 字  \r\n"_s));
        QVERIFY(!s.last().text.contains(u"文件属性"_s));
    }

    // The old number format, chosen in the password box.
    void legacyRoundTrip()
    {
        Session s(u"*.txt"_s);
        const QString secret = s.path(u"密 文.txt"_s);
        s.editor().setText(u"中a"_s);
        s.prompter.enqueue(secret);
        // The second field of PasswordAnswer picks the old format; "abc" is refused there because
        // it is not a number, and no file appears.
        s.prompter.enqueue(QVariant::fromValue(PasswordAnswer{u"abc"_s, true}));
        s.trigger(u"mnfencr_1"_s);
        QCOMPARE(s.last().text, u"旧版格式只能用数字密码。"_s);
        QVERIFY(!QFile::exists(secret));
        s.prompter.enqueue(secret);
        // The digit password 5 is taken; the box asked for it twice and offered the old format.
        s.prompter.enqueue(QVariant::fromValue(PasswordAnswer{u"5"_s, true}));
        s.trigger(u"mnfencr_1"_s);
        QCOMPARE(s.last().kind, platform::ScriptedPrompter::Shown::Kind::Password);
        QVERIFY(s.last().detail.isEmpty()); // no password proposed
        QVERIFY(s.last().twice && s.last().legacyOffered);
        // The file holds numbers as text, compared byte for byte.
        QCOMPARE(s.bytesOf(u"密 文.txt"_s), QByteArray("-10539  100 "));
        // The document now stands on the encrypted file and is unmodified.
        QCOMPARE(s.window->document().currentPath(), secret);
        QVERIFY(!s.window->document().isModified());

        // Save keeps the file encrypted; a character outside GBK is reported and nothing is written.
        s.editor().setText(u"中a\r\nb"_s);
        // Save writes the old format again with the same password, without asking anything.
        s.trigger(u"mnfsave"_s);
        QCOMPARE(s.bytesOf(u"密 文.txt"_s), QByteArray("-10539  100  8  15  103 "));
        s.editor().setText(u"a😀"_s);
        // The emoji has no GBK form, so the message names it and the file keeps its last bytes.
        s.trigger(u"mnfsave"_s);
        QVERIFY(s.last().text.contains(u"😀"_s));
        QCOMPARE(s.bytesOf(u"密 文.txt"_s), QByteArray("-10539  100  8  15  103 "));

        s.editor().setText(u"未保存"_s);
        // Marked unmodified so that opening another file does not stop to ask about saving.
        s.window->document().setModified(false);
        s.prompter.enqueue(secret);
        s.prompter.enqueue(u"100000"_s);
        s.trigger(u"mnfencr_0"_s);
        // A password the old format cannot take is refused, and the editor text stays as it was.
        QCOMPARE(s.last().text, u"你输入密码非法，不能访问本文件 "_s);
        QCOMPARE(s.editor().text(), u"未保存"_s);

        s.prompter.enqueue(secret);
        // The right password brings back the saved text and path.
        s.prompter.enqueue(u"5"_s);
        s.trigger(u"mnfencr_0"_s);
        QCOMPARE(s.editor().text(), u"中a\r\nb"_s);
        QCOMPARE(s.window->document().currentPath(), secret);
    }

    // A document saved encrypted is sealed as it would be saved (its encoding and line ends, or RTF),
    // opens only with its password, and stays sealed when saved again, from the menu or the pane.
    void sealedRoundTrip_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("gbk") << u"text/hongloumeng-ch01.gbk.txt"_s;
        QTest::newRow("utf-8, LF") << u"text/utf8_sunzi-bingfa-simplified-utf-8.txt"_s;
        QTest::newRow("utf-16 le with mark") << u"text/hongloumeng-ch01.utf16le-bom.txt"_s;
        QTest::newRow("rtf") << u"rtf/textedit_zh-gbk_striprtf-issue_28.rtf"_s;
    }
    void sealedRoundTrip()
    {
        QFETCH(QString, fixture);
        const bool rtf = fixture.endsWith(u".rtf"_s);
        const QString name = rtf ? u"doc.rtf"_s : u"doc.txt"_s;
        Session s(u"*.*"_s, {{name, test::fixtureBytes(fixture)}});
        QVERIFY(s.window->document().openDocument(s.path(name)));
        const QString text = s.editor().text();
        // For plain text, what the editor would save equals the fixture, so encoding and line ends
        // survive opening.
        const QByteArray saved = s.editor().fileBytes(rtf ? platform::EditorControl::RtfFile : platform::EditorControl::PlainTextFile);
        if (!rtf)
            QCOMPARE(saved, test::fixtureBytes(fixture));
        const QString password = u"墨舟 日记"_s;
        const QString secret = s.path(u"secret.dat"_s);
        s.prompter.enqueue(secret);
        s.prompter.enqueue(password);
        // A plain string answer, unlike a PasswordAnswer, gives the sealed format.
        s.trigger(u"mnfencr_1"_s);
        const QByteArray file = s.bytesOf(u"secret.dat"_s);
        QVERIFY(files::isSealed(file));
        std::optional<files::Unsealed> opened = files::unseal(file, password);
        QVERIFY(opened);
        QCOMPARE(opened->bytes.view(), QByteArrayView(saved));
        // An 8-byte slice from the middle of the plain bytes must not appear in the sealed file.
        QVERIFY(!file.contains(saved.mid(saved.size() / 2, 8)));
        QCOMPARE(s.window->document().currentPath(), secret);

        s.editor().setText(u"别的"_s);
        s.window->document().setModified(false);
        s.prompter.enqueue(secret);
        // A wrong password gives a message, and the editor keeps its text.
        s.prompter.enqueue(u"墨舟 日言"_s);
        s.trigger(u"mnfencr_0"_s);
        QCOMPARE(s.last().text, u"密码错误或文件已损坏"_s);
        QCOMPARE(s.editor().text(), u"别的"_s);

        // Chosen in the pane, a sealed file asks for its password instead of showing its cipher.
        s.pane->refresh();
        const int row = int(s.pane->entries().indexOf(u"secret.dat"_s));
        QVERIFY(row >= 0);
        s.prompter.enqueue(password);
        // Choosing the file in the pane asks for the password once, offers no old format, and
        // opens the text unmodified.
        Q_EMIT s.pane->fileChosen(row);
        QCOMPARE(s.last().kind, platform::ScriptedPrompter::Shown::Kind::Password);
        QVERIFY(!s.last().twice && !s.last().legacyOffered);
        QCOMPARE(s.editor().text(), text);
        QCOMPARE(s.window->document().currentPath(), secret);
        QVERIFY(!s.window->document().isModified());

        s.editor().setText(text + u"\r\n尾"_s);
        const QByteArray edited = s.editor().fileBytes(rtf ? platform::EditorControl::RtfFile : platform::EditorControl::PlainTextFile);
        // Saving seals again with the same password; unsealed, the file equals what the editor
        // gives for the edited text.
        s.trigger(u"mnfsave"_s);
        opened = files::unseal(s.bytesOf(u"secret.dat"_s), password);
        QVERIFY(opened);
        QCOMPARE(opened->bytes.view(), QByteArrayView(edited));
    }

    // Opened as a text file (recent files, the Open dialog, another encoding), a sealed file asks for
    // its password; without it the document is let go, so no save can write its cipher back over it.
    // Recovered text of such a file stays as it is.
    void sealedFileOpenedAsText()
    {
        // Sealed directly with files::seal and stored under a .txt name, so the window meets it as
        // a text file.
        const QByteArray sealed = files::seal("日记\r\n", *files::SealKey::derive(u"口令"_s, files::kLeastKeyCost));
        Session s(u"*.txt"_s, {{u"diary.txt"_s, sealed}});
        const QString path = s.path(u"diary.txt"_s);
        s.answer(Answer::Yes); // it holds NUL bytes: open anyway
        // The queued password answers the box that follows the NUL question.
        s.prompter.enqueue(u"口令"_s);
        s.window->document().openDocument(path);
        QCOMPARE(s.editor().text(), u"日记\r\n"_s);
        QCOMPARE(s.window->document().currentPath(), path);
        // Saved sealed again, as the text it is: no question about bytes the cipher had.
        s.editor().setText(u"日记\r\n尾"_s);
        // Cleared so that any box shown during the save would be seen.
        s.prompter.clearShown();
        s.trigger(u"mnfsave"_s);
        QVERIFY(s.prompter.shown().isEmpty());
        const std::optional<files::Unsealed> saved = files::unseal(s.bytesOf(u"diary.txt"_s), u"口令"_s);
        QVERIFY(saved);
        QCOMPARE(saved->bytes.view(), QByteArrayView("日记\r\n尾"));
        s.prompter.enqueue(u"口令"_s);
        // Reopening in another encoding asks for the password again and shows the same text.
        s.window->document().reopenWithEncoding(document::Encoding::Gb18030);
        QCOMPARE(s.editor().text(), u"日记\r\n尾"_s);

        // Recovered text replaces the editor's text without a password box.
        s.window->document().restoreRecovered(path, u"恢复的文字"_s, s.editor().textForm());
        QCOMPARE(s.editor().text(), u"恢复的文字"_s);

        // Yes to the NUL question but no password queued, so the password box is cancelled, the
        // editor is empty and the path is cleared.
        s.answer(Answer::Yes);
        s.window->document().openDocument(path);
        QCOMPARE(s.last().kind, platform::ScriptedPrompter::Shown::Kind::Password);
        QCOMPARE(s.editor().text(), QString());
        QVERIFY(s.window->document().currentPath().isEmpty());
        const QByteArray before = s.bytesOf(u"diary.txt"_s);
        s.trigger(u"mnfsave"_s); // Save As, cancelled
        // The sealed bytes on disk are unchanged.
        QCOMPARE(s.bytesOf(u"diary.txt"_s), before);
    }

    void textToolCommands()
    {
        QTemporaryDir dir;
        QFile in(dir.filePath(u"a.txt"_s));
        QVERIFY(in.open(QIODevice::WriteOnly));
        // The literal is split in two so that 'a' is not read as one more hex digit of the escape.
        in.write("\xE4\xB8\xAD" "a");
        in.close();
        auto run = [](const QStringList &args) {
            const test::ToolRun r = test::runTool(args);
            return std::pair{r.status, r.out};
        };
        // Old-format encryption with the key -1 prints numbers as text, compared byte for byte.
        QCOMPARE(run({u"encrypt"_s, u"--legacy"_s, u"-1"_s, in.fileName()}), (std::pair{0, QByteArray(" 10543 -98 ")}));
        // stats prints the same counts as the window's box, in UTF-8.
        QVERIFY(run({u"stats"_s, in.fileName()}).second.startsWith(u"共　　分：1 段"_s.toUtf8()));
        // A key that is not a number is an argument error, status 2.
        QCOMPARE(run({u"encrypt"_s, u"--legacy"_s, u"x"_s, in.fileName()}).first, 2);
    }
};

QTEST_MAIN(TestFilesWindow)
#include "tst_filecommands.moc"
