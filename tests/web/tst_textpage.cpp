// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/textpage.h"

#include "document/mtextutf.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The exact header textToPage gives for title "第一章" with default options: a utf-8 charset, no
// background picture, no link and no effects.
const QString kPlainHeader =
    u"<Title>第一章</Title><META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=utf-8'>"
    u"<style fprolloverstyle>A:hover {color: red; font-weight: bold}</style> <body leftmargin=100 topmargin=100 "
    u"bgcolor=#FFFFFF text=#000000 > <font face=宋体 size= 3 > <p style=\"line-height: 150%; margin-top: 0; margin-bottom: 0\">"_s;

// Writes the bytes into the folder and returns the file's path.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestTextPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void skeleton()
    {
        // The sections are joined by CRLF with one empty line between them; the {} entries are
        // those empty lines.
        QCOMPARE(web::pageSkeleton().split(u"\r\n"_s),
                 (QStringList{u"<HTML>"_s, {}, u"<HEAD>"_s, u"<TITLE>Web Page</TITLE>"_s, u"</HEAD>"_s, {}, u"<BODY>"_s, {},
                              u"</BODY>"_s, {}, u"</HTML>"_s}));
    }

    void pageLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // Each space becomes &nbsp;, markup characters are escaped, and "<br>" is appended.
        QTest::newRow("two spaces") << u"甲  乙"_s << u"甲&nbsp;&nbsp;乙<br>"_s;
        QTest::newRow("empty line") << QString() << u"<br>"_s;
        QTest::newRow("markup characters shown as written") << u"a<b & <script>"_s
                                                            << u"a&lt;b&nbsp;&amp;&nbsp;&lt;script&gt;<br>"_s;
        // Existing entity text is escaped as well, so it still shows as written.
        QTest::newRow("entity text stays text") << u"&nbsp;"_s << u"&amp;nbsp;<br>"_s;
    }
    void pageLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(web::pageLine(line), expected);
    }

    void defaultPage()
    {
        web::PageOptions o;
        o.title = u"第一章"_s;
        // The header is followed by CRLF and one "<br>" line per text line, then the closing tags.
        // A final CRLF adds no extra empty line.
        QCOMPARE(web::textToPage(u"甲\r\n\r\n乙 丙\r\n"_s, o),
                 kPlainHeader + u"\r\n甲<br>\r\n<br>\r\n乙&nbsp;丙<br>\r\n</font></p></body>\r\n"_s);
        // Bare LF ends lines too, and the output uses CRLF.
        QCOMPARE(web::textToPage(u"a\nb"_s, o), kPlainHeader + u"\r\na<br>\r\nb<br>\r\n</font></p></body>\r\n"_s);
    }

    void pictureLinkAndEffects()
    {
        web::PageOptions o;
        o.title = u"t"_s;
        o.picture = u"bg.jpg"_s;
        o.link = true;
        o.linkAlign = u"right"_s;
        o.effects = true;
        o.effectsText = u"<script>x</script>\r\n"_s;
        o.charset = u"gb18030"_s;
        // With empty text the page splits into five pieces: header, closing line, the effects
        // text, and empty pieces from the CRLFs.
        const QStringList lines = web::textToPage(QString(), o).split(u"\r\n"_s);
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].contains(u"charset=gb18030'>"_s));
        // The picture becomes a background attribute on body.
        QVERIFY(lines[0].contains(u" text=#000000 background=\"bg.jpg\"><font face=宋体 size= 3 > <p style="_s));
        // The link option adds a paragraph aligned as linkAlign that links to index.htm.
        QCOMPARE(lines[1], u"</font> <p align=right><a href=index.htm>返回</a></p></p></body>"_s);
        QCOMPARE(lines[2], u"<script>x</script>"_s);
        QCOMPARE(lines[3], QString());
    }

    void defaultNames_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        // The page takes the source path with ".htm" in place of ".txt", and the title is the file
        // name without its extension.
        QTest::newRow("three-letter extension") << u"/d/第一章.txt"_s << u"/d/第一章.htm"_s << u"第一章"_s;
        QTest::newRow("four-letter extension") << u"/d/a.text"_s << u"/d/a.thtm"_s << u"a."_s;
    }
    void defaultNames()
    {
        QFETCH(QString, source);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QCOMPARE(web::pagePathFor(source), page);
        QCOMPARE(web::pageTitleFor(QFileInfo(source).fileName()), title);
    }

    void pageDeclaresTheEncodingItIsWrittenIn_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<bool>("gbk");
        // The page is written in the encoding detected in the source and declares that encoding in
        // its charset.
        QTest::newRow("gbk source") << document::encodeGb18030(u"中文"_s) << QByteArray("charset=gb18030'") << true;
        QTest::newRow("utf-8 source") << u"中文"_s.toUtf8() << QByteArray("charset=utf-8'") << false;
    }
    void pageDeclaresTheEncodingItIsWrittenIn()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, charset);
        QFETCH(bool, gbk);
        QTemporaryDir dir;
        const QString src = write(dir, u"a.txt"_s, source);
        QVERIFY(web::writePageFile(src, dir.filePath(u"a.htm"_s), {}).ok());
        const QByteArray page = readAll(dir.filePath(u"a.htm"_s));
        QVERIFY(page.contains(charset));
        // The body line "中文<br>" must appear between CRLFs in the same encoding.
        const QByteArray body = gbk ? document::encodeGb18030(u"中文<br>"_s) : u"中文<br>"_s.toUtf8();
        QVERIFY(page.contains(QByteArray("\r\n" + body + "\r\n")));
    }

    void pageOverItsSourceRefused()
    {
        QTemporaryDir dir;
        const QString src = write(dir, u"a.htm"_s, "text");
        // Here the page path equals the source path, so writing is refused and the source keeps
        // its bytes.
        QVERIFY(!web::writePageFile(src, web::pagePathFor(src), {}).ok());
        QCOMPARE(readAll(src), QByteArray("text"));
        // A missing source fails before any page file is created.
        QVERIFY(!web::writePageFile(dir.filePath(u"missing.txt"_s), dir.filePath(u"m.htm"_s), {}).ok());
        QVERIFY(!QFile::exists(dir.filePath(u"m.htm"_s)));
    }
};

QTEST_GUILESS_MAIN(TestTextPage)
#include "tst_textpage.moc"
