// SPDX-License-Identifier: GPL-3.0-or-later
#include "ebook/epub.h"

#include "richtext/documentfile.h"
#include "richtext/rtf.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

// stored is true when the entry was written without compression.
struct ZipEntry {
    QString name;
    QByteArray bytes;
    bool stored;
};

// The book's files in the container's order, read back through libzip.
QList<ZipEntry> unzip(const QByteArray &epub)
{
    QList<ZipEntry> entries;
    zip_error_t err;
    zip_error_init(&err);
    // With 0 as the free flag, libzip reads epub's buffer without freeing it, so epub must outlive
    // the archive.
    zip_source_t *src = zip_source_buffer_create(epub.constData(), zip_uint64_t(epub.size()), 0, &err);
    zip_t *z = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    if (!z) {
        // If opening fails, the source was never handed over and must be freed here. After a
        // successful open, zip_close releases it.
        if (src)
            zip_source_free(src);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // Each entry is read whole into a buffer sized from its uncompressed size as reported by
        // zip_stat_index.
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        entries.append({QString::fromUtf8(st.name), bytes, st.comp_method == ZIP_CM_STORE});
    }
    zip_close(z);
    return entries;
}

QByteArray entry(const QList<ZipEntry> &entries, const QString &name)
{
    for (const ZipEntry &e : entries) {
        if (e.name == name)
            return e.bytes;
    }
    // A missing entry returns a placeholder rather than empty bytes, so it cannot pass a
    // comparison with an empty expected value.
    return "<missing>";
}

// The navigation list as indented lines: "卷一" then "  第一章".
QStringList navOutline(const QByteArray &nav)
{
    QStringList lines;
    QXmlStreamReader xml(nav);
    // Starting at -1 gives the outermost list depth 0, so top-level links have no indent; each
    // nested list adds two spaces.
    int depth = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"ol")
            ++depth;
        else if (xml.isEndElement() && xml.name() == u"ol")
            --depth;
        else if (xml.isStartElement() && xml.name() == u"a")
            lines.append(QString(2 * depth, u' ') + xml.readElementText());
    }
    // A parse error becomes an extra line, so it shows up in the outline comparison.
    if (xml.hasError())
        lines.append(u"XML error: "_s + xml.errorString());
    return lines;
}

QString fixture(const QString &name)
{
    return QStringLiteral(QUILLET_FIXTURES "/") + name;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A UTF-8 novel with volumes, made from a real chapter's paragraphs.
QString novelWithVolumes()
{
    // Only paragraphs longer than 60 characters after trimming are kept, each indented by two
    // full-width spaces.
    QStringList paragraphs;
    for (const QString &line : QString::fromUtf8(fileBytes(fixture(u"text/hongloumeng-ch01.utf8.txt"_s))).split(u'\n')) {
        if (line.trimmed().size() > 60)
            paragraphs.append(u"　　"_s + line.trimmed());
    }
    QString text = u"《石头记》\r\n作者：曹雪芹\r\n\r\n"_s;
    qsizetype p = 0;
    for (const QString &volume : {u"卷一 梦幻"_s, u"卷二 风尘"_s}) {
        text += volume + u"\r\n"_s;
        // Each of the two volumes gets three chapters of four paragraphs. Chapter numbers restart
        // in every volume, so titles repeat across volumes. Both %1 markers in a heading take the
        // same c.
        for (int c = 1; c <= 3; ++c) {
            text += u"第%1章　第%1回\r\n"_s.arg(c);
            for (int k = 0; k < 4; ++k)
                text += paragraphs[p++ % paragraphs.size()] + u"\r\n"_s;
        }
    }
    return text;
}

ebook::Book bookOfFile(const QString &path)
{
    const QByteArray bytes = fileBytes(path);
    // RTF goes through a QTextDocument so its formatting and pictures reach the book. Any other
    // file is decoded to plain text first.
    if (richtext::rtf::looksLikeRtf(bytes)) {
        QTextDocument doc;
        richtext::rtf::read(bytes, doc);
        return ebook::bookFromDocument(doc);
    }
    return ebook::bookFromText(richtext::documentFromBytes(bytes).text);
}

} // namespace

class TestEpub : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void container();
    void sections_data();
    void sections();
    void longSectionIsCut();
    void richDocument();
    void titleAndAuthor_data();
    void titleAndAuthor();
    void passesEpubcheck();
};

// mimetype first and stored, the package in EPUB 3 with an NCX, the contents nested by volume.
void TestEpub::container()
{
    const ebook::Book book = ebook::bookFromText(novelWithVolumes());
    QString error;
    // A fixed date keeps the output byte-for-byte repeatable, which the final comparison relies
    // on.
    const QByteArray epub = ebook::writeEpub(book, {u"石头记"_s, u"曹雪芹"_s, QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC)}, &error);
    QVERIFY2(!epub.isEmpty(), qPrintable(error));
    const QList<ZipEntry> entries = unzip(epub);
    QVERIFY(!entries.isEmpty());
    QCOMPARE(entries.first().name, u"mimetype"_s);
    QVERIFY(entries.first().stored);
    QCOMPARE(entries.first().bytes, QByteArray("application/epub+zip"));
    // The mimetype file's name and content at fixed offsets is how readers recognise the book.
    QCOMPARE(epub.mid(30, 28), QByteArray("mimetypeapplication/epub+zip"));

    const QString opf = QString::fromUtf8(entry(entries, u"OEBPS/content.opf"_s));
    for (const QString &part : {u"version=\"3.0\""_s, u"<dc:title>石头记</dc:title>"_s, u"<dc:creator>曹雪芹</dc:creator>"_s,
                                u"<dc:language>zh-CN</dc:language>"_s, u"2024-05-01T08:00:00Z"_s, u"<spine toc=\"ncx\">"_s,
                                u"properties=\"nav\""_s})
        QVERIFY2(opf.contains(part), qPrintable(part));
    // The outline starts with the book title, then each volume, with its chapters indented one
    // level: nine links in all.
    const QStringList expected{u"石头记"_s, u"卷一 梦幻"_s, u"  第1章　第1回"_s, u"  第2章　第2回"_s, u"  第3章　第3回"_s,
                               u"卷二 风尘"_s, u"  第1章　第1回"_s, u"  第2章　第2回"_s, u"  第3章　第3回"_s};
    QCOMPARE(navOutline(entry(entries, u"OEBPS/nav.xhtml"_s)), expected);
    const QString ncx = QString::fromUtf8(entry(entries, u"OEBPS/toc.ncx"_s));
    // The NCX needs one navPoint per outline entry, and the ninth and last point is the only one
    // numbered 9.
    QCOMPARE(ncx.count(u"<navPoint "_s), expected.size());
    QCOMPARE(ncx.count(u"playOrder=\"9\""_s), 1);

    // The same book made again is the same file.
    QCOMPARE(ebook::writeEpub(book, {u"石头记"_s, u"曹雪芹"_s, QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC)}, &error), epub);
}

void TestEpub::sections_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("firstBody");
    QTest::addColumn<bool>("indented");
    // Text before the first heading becomes a section with no title. firstBody is the first part
    // of the first section.
    QTest::newRow("front text, then chapters; blank lines dropped")
        << u"书名\r\n\r\n第一章 甲\r\n正文一\r\n第二章\r\n"_s << QStringList{QString(), u"第一章 甲"_s, u"第二章"_s}
        << u"<p>书名</p>\n"_s << false;
    QTest::newRow("no headings: one section")
        << u"孙子曰：兵者，国之大事。\n死生之地。"_s << QStringList{QString()}
        << u"<p>孙子曰：兵者，国之大事。</p>\n<p>死生之地。</p>\n"_s << false;
    // Markup characters are escaped. In the expected body, U+0001, U+FFFF and the lone surrogate
    // together leave a single U+FFFD.
    QTest::newRow("markup and characters XML cannot hold")
        << u"a<b>&\"c\u0001\uFFFF\xD800"_s << QStringList{QString()} << u"<p>a&lt;b&gt;&amp;&quot;c\uFFFD</p>\n"_s << false;
    // Most paragraphs start with blanks, so the text counts as indented. Full-width spaces are
    // kept, and ASCII spaces become no-break spaces so that XHTML does not collapse them.
    QTest::newRow("indented text keeps its blanks")
        << u"　　甲。\r\n  乙。\r\n丙。"_s << QStringList{QString()}
        << u"<p>　　甲。</p>\n<p>\u00A0\u00A0乙。</p>\n<p>丙。</p>\n"_s << true;
    // Only one of three paragraphs is indented, so the text is not indented and that paragraph
    // loses its leading blanks.
    QTest::newRow("heading at the start, few paragraphs indented")
        << u"第一章\r\n　　正文。\r\n另一段。\r\n第三段。"_s << QStringList{u"第一章"_s}
        << u"<h2>第一章</h2>\n<p>正文。</p>\n<p>另一段。</p>\n<p>第三段。</p>\n"_s << false;
    // Heading lines are left out of the indentation count. Both prose paragraphs are indented, so
    // the text counts as indented.
    QTest::newRow("headings do not count against an indented text")
        << u"第一章\r\n　　甲。\r\n第二章\r\n　　乙。"_s << QStringList{u"第一章"_s, u"第二章"_s}
        << u"<h2>第一章</h2>\n<p>　　甲。</p>\n"_s << true;
    // Even empty text yields one untitled section with one empty part.
    QTest::newRow("empty text") << QString() << QStringList{QString()} << QString() << false;
}

void TestEpub::sections()
{
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    QFETCH(QString, firstBody);
    QFETCH(bool, indented);
    const ebook::Book book = ebook::bookFromText(text);
    QStringList got;
    for (const ebook::BookSection &s : book.sections)
        got.append(s.title);
    QCOMPARE(got, titles);
    // In every row the first section fits in one part.
    QCOMPARE(book.sections.first().parts.size(), 1);
    QCOMPARE(QString::fromUtf8(book.sections.first().parts.first()), firstBody);
    QCOMPARE(book.indentedText, indented);
}

void TestEpub::longSectionIsCut()
{
    // A whole novel without a heading: many files, none cutting a paragraph, together the whole text.
    const QString paragraph = QString(300, u'字');
    QString text;
    for (int k = 0; k < 2000; ++k)
        text += paragraph + u"\r\n"_s;
    const ebook::Book book = ebook::bookFromText(text);
    QCOMPARE(book.sections.size(), 1);
    QVERIFY(book.sections.first().parts.size() > 3);
    QString joined;
    for (const QByteArray &part : book.sections.first().parts) {
        QVERIFY(part.startsWith("<p>") && part.endsWith("</p>\n"));
        joined += QString::fromUtf8(part);
    }
    QCOMPARE(joined.count(u"<p>"_s), 2000);
}

void TestEpub::richDocument()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(u"第一章 开端"_s);
    c.insertBlock();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(u"粗"_s, bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    c.insertText(u"斜"_s, italic);
    QTextCharFormat red;
    red.setForeground(QColor(0xff, 0, 0));
    c.insertText(u"红<"_s, red);
    c.insertText(u"常"_s, QTextCharFormat());
    const ebook::Book book = ebook::bookFromDocument(doc);
    QCOMPARE(book.sections.size(), 1);
    // Bold, italic and colour map to b, i and a styled span. '<' is escaped, and a run with no
    // format stays bare.
    QCOMPARE(QString::fromUtf8(book.sections[0].parts[0]),
             u"<h2>第一章 开端</h2>\n<p><b>粗</b><i>斜</i><span style=\"color:#ff0000\">红&lt;</span>常</p>\n"_s);

    // A picture of an RTF file becomes an image of the book.
    const ebook::Book pictured = bookOfFile(fixture(u"rtf/pict-png_rtfjs-simplepng.rtf"_s));
    QCOMPARE(pictured.images.size(), 1);
    QCOMPARE(pictured.images[0].mediaType, u"image/png"_s);
    QVERIFY(pictured.images[0].bytes.startsWith("\x89PNG"));
    // The body refers to the picture through the images folder one level up from the text files.
    QVERIFY(pictured.sections[0].parts[0].contains(QByteArray(QByteArray("<img src=\"../images/") + pictured.images[0].fileName.toUtf8())));
    QString error;
    // The archive keeps the picture's bytes under OEBPS/images/ with the same file name. Author
    // and date are left empty here.
    const QList<ZipEntry> entries = unzip(ebook::writeEpub(pictured, {u"图"_s, {}, {}}, &error));
    QCOMPARE(entry(entries, u"OEBPS/images/"_s + pictured.images[0].fileName), pictured.images[0].bytes);
}

void TestEpub::titleAndAuthor_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    // The title is the file name without its folder, its last extension (in any case) and the 《》
    // marks. The author comes from an "作者" line with a full-width or ASCII colon, trimmed and near
    // the top. When 30 lines of prose come before it, the line counts as prose.
    QTest::newRow("book-title marks and extension") << u"/books/《三体》.txt"_s << u"作者：刘慈欣\r\n"_s << u"三体"_s << u"刘慈欣"_s;
    QTest::newRow("ascii colon, indented, below the title") << u"小说.TXT"_s << u"书名\r\n\r\n　　作者: 某 人 \r\n正文"_s << u"小说"_s << u"某 人"_s;
    QTest::newRow("dots in the name, no author") << u"a.b.txt"_s << u"正文里说作者：谁"_s << u"a.b"_s << QString();
    QString deep;
    for (int k = 0; k < 30; ++k)
        deep += u"正文。\n"_s;
    QTest::newRow("author line far down is prose") << u"x.txt"_s << deep + u"作者：某人\n"_s << u"x"_s << QString();
}

void TestEpub::titleAndAuthor()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, author);
    QCOMPARE(ebook::titleFromFileName(path), title);
    QCOMPARE(ebook::authorFromText(text), author);
}

// epubcheck reads the books as readers and stores do; it is a Java program, run through java when
// its launcher cannot be run directly.
void TestEpub::passesEpubcheck()
{
    const QString jar = u"/usr/share/java/epubcheck.jar"_s;
    const QString java = QStandardPaths::findExecutable(u"java"_s);
    QStringList command;
    // The jar run through java is preferred, then a directly runnable epubcheck. The test is
    // skipped when neither is found.
    if (QFile::exists(jar) && !java.isEmpty())
        command = {java, u"-jar"_s, jar};
    else if (const QString direct = QStandardPaths::findExecutable(u"epubcheck"_s); !direct.isEmpty())
        command = {direct};
    else
        QSKIP("epubcheck is not installed");

    QTemporaryDir dir;
    const QList<std::pair<QString, ebook::Book>> books{
        {u"gbk-novel"_s, bookOfFile(fixture(u"text/hongloumeng-ch01.gbk.txt"_s))},
        {u"utf8-volumes"_s, ebook::bookFromText(novelWithVolumes())},
        {u"no-headings"_s, bookOfFile(fixture(u"text/utf8_sunzi-bingfa-simplified-utf-8.txt"_s))},
        {u"rtf"_s, bookOfFile(fixture(u"rtf/word2003_zh-cp936_nested-tables_pict_RtfDomParser-NestTable.rtf"_s))},
    };
    // The checks on section and image counts make sure each book holds what its name says before
    // it is validated.
    QCOMPARE(books[0].second.sections.size(), 2); // the lines above 第一回, then 第一回
    QCOMPARE(books[2].second.sections.size(), 1);
    QVERIFY(!books[3].second.images.isEmpty());
    // The checks start together: each spends most of its time starting Java.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const auto &[name, book] : books) {
        QString error;
        const QByteArray epub = ebook::writeEpub(book, {name, u"测试"_s, {}}, &error);
        QVERIFY2(!epub.isEmpty(), qPrintable(error));
        const QString path = dir.filePath(name + u".epub"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(epub);
        f.close();
        auto run = std::make_unique<QProcess>();
        // Merging the channels puts epubcheck's errors and its summary in one report.
        run->setProcessChannelMode(QProcess::MergedChannels);
        run->start(command.first(), command.mid(1) + QStringList{path});
        runs.push_back(std::move(run));
    }
    for (size_t k = 0; k < runs.size(); ++k) {
        QProcess &run = *runs[k];
        // Each check may take up to 240000 ms (four minutes).
        QVERIFY(run.waitForFinished(240'000));
        const QString report = QString::fromUtf8(run.readAll());
        // Both a zero exit code and the summary line are required, and a failure shows the book's
        // name with the full report.
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(books[qsizetype(k)].first + u":\n"_s + report));
        QVERIFY2(report.contains(u"No errors or warnings detected"_s), qPrintable(report));
    }
}

QTEST_MAIN(TestEpub)
#include "tst_epub.moc"
