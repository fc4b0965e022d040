// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolrun.h"

#include "document/legacycodecs.h"
#include "document/mtextutf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using test::runTool;

namespace {

// Yields a marker instead of empty bytes, so an unreadable file can never equal an expected empty
// content.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Builds the expected bytes of a GB18030 file or of output in that code page.
QByteArray gbk(const QString &text)
{
    return document::encode(text, document::CodePage::Gb18030);
}

} // namespace

// Runs the book commands (chapters, to-epub, split-chapters) in process through runTool and checks
// exit status, output and the files written.
class TestBookCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chapters_data();
    void chapters();
    void toEpub();
    void splitChapters();
    void usage_data();
    void usage();
};

void TestBookCli::chapters_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    // Each listing line is tab-separated: the heading's 1-based line number, its level (1 for a
    // volume, 2 for a chapter) and the heading text.
    QTest::addColumn<QString>("listing");
    QTest::newRow("GBK novel")
        << QStringList{u"chapters"_s, QStringLiteral(QUILLET_FIXTURES "/text/hongloumeng-ch01.gbk.txt")} << QByteArray()
        << u"4\t2\t第一回  甄士隐梦幻识通灵　贾雨村风尘怀闺秀\n"_s;
    QTest::newRow("volumes from standard input, LF lines")
        << QStringList{u"chapters"_s} << u"书名\n卷一 少年游\n第一章　风起\n他说第三章写得好，\n番外\n"_s.toUtf8()
        << u"2\t1\t卷一 少年游\n3\t2\t第一章　风起\n5\t2\t番外\n"_s;
    // "-" names standard input. Text without headings lists nothing and still exits 0.
    QTest::newRow("no headings") << QStringList{u"chapters"_s, u"-"_s} << QByteArray("just prose.\n") << QString();
}

void TestBookCli::chapters()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, listing);
    const test::ToolRun r = runTool(args, input);
    QCOMPARE(r.status, 0);
    QCOMPARE(QString::fromUtf8(r.out), listing);
    // Listed in the output code page like every other result.
    QCOMPARE(runTool(args, input, document::CodePage::Gb18030).out, gbk(listing));
}

void TestBookCli::toEpub()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(u"红楼梦.epub"_s);
    const test::ToolRun r = runTool({u"to-epub"_s, u"-o"_s, out, u"--author"_s, u"曹雪芹"_s,
                                     QStringLiteral(QUILLET_FIXTURES "/text/hongloumeng-ch01.utf8.txt")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const QByteArray epub = bytesOf(out);
    // Every zip file starts with the local file header signature "PK\3\4".
    QVERIFY(epub.startsWith("PK\x03\x04"));
    // The fixed local header is 30 bytes long. Then comes the name "mimetype" (8 bytes) and its
    // stored content "application/epub+zip" (20), which EPUB requires as the first, uncompressed
    // entry.
    QCOMPARE(epub.mid(30, 28), QByteArray("mimetypeapplication/epub+zip"));
}

void TestBookCli::splitChapters()
{
    QTemporaryDir dir;
    // A GBK file with LF lines: every piece keeps both.
    const QString novel = dir.filePath(u"novel.txt"_s);
    const QString text = u"《书》\n第一章 风起\n甲。\n第二章 云/涌\n乙。\n"_s;
    {
        QFile f(novel);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(gbk(text));
    }
    const QString outDir = dir.filePath(u"chapters"_s);
    const QStringList args{u"split-chapters"_s, u"--dir"_s, outDir, novel};
    test::ToolRun r = runTool(args);
    QCOMPARE(r.status, 0);
    // Pieces are numbered with three digits. The text before the first chapter becomes "000 卷首",
    // and the "/" in a heading becomes "_" in the file name.
    QCOMPARE(QDir(outDir).entryList(QDir::Files, QDir::Name),
             (QStringList{u"000 卷首.txt"_s, u"001 第一章 风起.txt"_s, u"002 第二章 云_涌.txt"_s}));
    // A piece starts with its heading line and keeps the source's GBK bytes and LF ends.
    QCOMPARE(bytesOf(outDir + u"/002 第二章 云_涌.txt"_s), gbk(u"第二章 云/涌\n乙。\n"_s));

    // Files already there are not overwritten unless asked.
    QFile::remove(outDir + u"/000 卷首.txt"_s);
    {
        QFile f(outDir + u"/001 第一章 风起.txt"_s);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    r = runTool(args);
    // Status 1 with a hint to --force. The existing file keeps "mine", and the deleted 000 piece
    // is not recreated, so nothing is written once any target exists.
    QCOMPARE(r.status, 1);
    QVERIFY(r.err.contains("--force"));
    QCOMPARE(bytesOf(outDir + u"/001 第一章 风起.txt"_s), QByteArray("mine"));
    QVERIFY(!QFile::exists(outDir + u"/000 卷首.txt"_s));
    // With --force every piece is written again, overwriting "mine".
    QCOMPARE(runTool(args + QStringList{u"--force"_s}).status, 0);
    QCOMPARE(bytesOf(outDir + u"/001 第一章 风起.txt"_s), gbk(u"第一章 风起\n甲。\n"_s));
}

// Each row is a usage error: status 2.
void TestBookCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("to-epub without -o") << QStringList{u"to-epub"_s, u"x.txt"_s};
    QTest::newRow("split-chapters without --dir") << QStringList{u"split-chapters"_s, u"x.txt"_s};
    QTest::newRow("two files") << QStringList{u"chapters"_s, u"a.txt"_s, u"b.txt"_s};
    QTest::newRow("option of another command") << QStringList{u"chapters"_s, u"--dir"_s, u"d"_s, u"a.txt"_s};
}

void TestBookCli::usage()
{
    QFETCH(QStringList, args);
    const test::ToolRun r = runTool(args);
    QCOMPARE(r.status, 2);
    // QVERIFY2 prints the error output when the check fails.
    QVERIFY2(test::englishIn(r.err, args).isEmpty(), r.err.constData());
}

// Only a core application is created; no window is needed.
QTEST_GUILESS_MAIN(TestBookCli)
#include "tst_bookcli.moc"
