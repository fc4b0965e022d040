// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ebook/ebookcommands.h"

#include "document/mtextutf.h"
#include "windowsession.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Answer = platform::Prompter::Answer;
using Kind = platform::ScriptedPrompter::Shown::Kind;

namespace {

// Only the ebook commands are installed in the window.
const app::FeatureFactory kFeatures[] = {app::makeEbookCommands};

struct Session : test::WindowSession {
    Session() { features = kFeatures; }
    // The box shown most recently, for checks that look only at the end of a run.
    const platform::ScriptedPrompter::Shown &last() const { return prompter.shown().last(); }
};

// Files are written in GB18030, so the split pieces can be compared in the same encoding.
QByteArray gbk(const QString &text)
{
    return document::encode(text, document::CodePage::Gb18030);
}

// A title line, an author line after 作者：, and two chapter headings with one line each; all breaks
// are bare LF.
const QString kNovel = u"《风起》\n作者：某人\n第一章 风起\n甲。\n第二章 云涌\n乙。\n"_s;

} // namespace

class TestEbookCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exportAsksTitleAndAuthor()
    {
        Session s;
        const QString novel = s.write(u"《风起》.txt"_s, gbk(kNovel));
        s.start({novel});
        const QString out = s.dir.filePath(u"书.epub"_s);
        // One answer fills both fields of the book box, title first and then author; the next
        // answer goes to the save dialog.
        s.prompter.enqueue(QStringList{u"风起云涌"_s, u"某人"_s});
        s.prompter.enqueue(out);
        s.trigger(u"mnfepub"_s);
        const auto &shown = s.prompter.shown();
        QVERIFY(shown.size() >= 2);
        QCOMPARE(shown[0].kind, Kind::Book);
        QCOMPARE(shown[0].text, u"风起"_s);   // the file name without 《》 and extension
        QCOMPARE(shown[0].detail, u"某人"_s); // the 作者： line
        QCOMPARE(shown[1].kind, Kind::SaveFile);
        // The save dialog proposes the answered title, not the file's own name, in the test
        // folder.
        QCOMPARE(shown[1].detail, s.dir.filePath(u"风起云涌.epub"_s));
        const QByteArray epub = test::WindowSession::bytesOf(out);
        // In an EPUB the first zip entry is the stored "mimetype" file; its 30-byte local header
        // is followed by the entry name and then the content.
        QCOMPARE(epub.mid(30, 28), QByteArray("mimetypeapplication/epub+zip"));

        // Cancelling the details writes nothing.
        QFile::remove(out);
        // No answer is queued, so the book box is cancelled.
        s.trigger(u"mnfepub"_s);
        QCOMPARE(s.last().kind, Kind::Book);
        QVERIFY(!QFile::exists(out));
    }

    void splitKeepsFormAndAsksBeforeReplacing()
    {
        Session s;
        const QString novel = s.write(u"novel.txt"_s, gbk(kNovel));
        s.start({novel});
        const QString folder = s.dir.filePath(u"chapters"_s);
        QVERIFY(QDir().mkpath(folder));
        s.prompter.enqueue(folder);
        s.trigger(u"mnufilechapters"_s);
        // Text before the first heading goes to piece 000; the other pieces are numbered with
        // three digits and named after their headings.
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{u"000 卷首.txt"_s, u"001 第一章 风起.txt"_s, u"002 第二章 云涌.txt"_s}));
        const QString second = folder + u"/002 第二章 云涌.txt"_s;
        QCOMPARE(test::WindowSession::bytesOf(second), gbk(u"第二章 云涌\n乙。\n"_s));

        QFile f(second);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("mine");
        f.close();
        s.prompter.enqueue(folder);
        // After No to replacing the existing piece, a message names that piece and its bytes stay.
        s.answer(Answer::No);
        s.trigger(u"mnufilechapters"_s);
        QCOMPARE(s.last().kind, Kind::Message);
        QVERIFY(s.last().text.contains(u"002 第二章 云涌.txt"_s));
        QCOMPARE(test::WindowSession::bytesOf(second), QByteArray("mine"));
    }

    void splitWithoutHeadings()
    {
        Session s;
        s.start();
        s.editor().setText(u"只是一段文字。"_s);
        s.trigger(u"mnufilechapters"_s);
        // Without any chapter heading, only a message is shown.
        QCOMPARE(s.last().text, u"当前文档中没有找到章节标题，无法按章节分割。"_s);
    }
};

QTEST_MAIN(TestEbookCommands)
#include "tst_ebookcommands.moc"
