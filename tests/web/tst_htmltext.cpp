// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/htmltext.h"
#include "web/percent.h"

#include "document/mtextutf.h"
#include "fixtures.h"
#include "tempfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns empty bytes when the file cannot be opened, so a missing file compares as empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestHtmlText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void htmlToText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // The line breaks inside the tag leave empty lines, which are dropped, so "甲" and "乙" end
        // up on their own lines.
        QTest::newRow("tag spanning lines") << u"甲<a\r\nhref=x\r\n>乙\r\n"_s << u"甲\r\n乙\r\n"_s;
        // Lines that hold only tags, or tags and spaces, vanish. A line holding a tab survives.
        QTest::newRow("tag-only and tag-and-space lines") << u"<p>\r\n  <br>  \r\n<td></td>\r\n正文\r\n"_s << u"正文\r\n"_s;
        QTest::newRow("tab-only line kept") << u"<td>\t</td>\r\n正文"_s << u"\t\r\n正文\r\n"_s;
        QTest::newRow("text between tags keeps its spacing") << u"<b>  甲 乙 </b>"_s << u"  甲 乙 \r\n"_s;
        // &nbsp; is recognised in any letter case and becomes a space.
        QTest::newRow("nbsp in any case") << u"a&NBSP;b&Nbsp;c&nbsp;d"_s << u"a b c d\r\n"_s;
        QTest::newRow("nbsp-only line dropped") << u"<td>&nbsp;&NBSP;</td>\r\nx"_s << u"x\r\n"_s;
        // References are decoded after tags are removed, so "&lt;b&gt;" survives as the literal
        // text "<b>" and is not stripped.
        QTest::newRow("references read after the tags are gone")
            << u"&lt;b&gt;&amp;&#20013;&#x4e2D;&#149;&quot;&copy;&hellip;"_s << u"<b>&中中•\"©…\r\n"_s;
        // Unknown names, empty numeric references, a name followed by something other than ';',
        // and a reference with no ';' stay as written.
        QTest::newRow("unknown names and bare ampersands as written")
            << u"a & b &zz; &#; &copy=2 &amp"_s << u"a & b &zz; &#; &copy=2 &amp\r\n"_s;
        // The bodies of script, style and noscript are dropped, even when they contain '<' or '>'.
        // The end tag matches regardless of case and with a space before '>'.
        QTest::newRow("script, style and noscript bodies dropped")
            << u"<script type=x>var p = \"<p>\";\r\nif (a<b) go();\r\n</SCRIPT >甲\r\n<style>p{}</style><noscript>请开启</noscript>乙\r\n"_s
            << u"甲\r\n乙\r\n"_s;
        // A self-closed script tag opens no hidden region.
        QTest::newRow("self-closed script hides nothing") << u"<script src=a.js />甲"_s << u"甲\r\n"_s;
        // A comment may span lines and contain '>'; everything up to "-->" is dropped.
        QTest::newRow("comments dropped across lines") << u"甲<!-- a > b\r\n<p>注释 -->乙\r\n"_s << u"甲\r\n乙\r\n"_s;
        // LF, a lone CR and CRLF each end a line. The empty line from "\r\n\n" is dropped, and
        // output lines end in CRLF.
        QTest::newRow("LF and lone CR end lines") << u"a\nb\rc\r\n\nd"_s << u"a\r\nb\r\nc\r\nd\r\n"_s;
        // A '<' with no closing '>' removes everything after it.
        QTest::newRow("unclosed tag hides the rest") << u"a<b\r\nc\r\nd"_s << u"a\r\n"_s;
        // A stray '>' is removed.
        QTest::newRow("stray closing bracket dropped") << u"a>b"_s << u"ab\r\n"_s;
        QTest::newRow("empty page") << QString() << QString();
    }
    void htmlToText()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(web::htmlToText(html), expected);
    }

    void progressStepsByTenthsOnce()
    {
        // 95 lines do not split evenly into tenths. The callback must still see each of 10..100
        // exactly once.
        QString page;
        for (int i = 0; i < 95; ++i)
            page += u"<p>line</p>\r\n"_s;
        QList<int> seen;
        web::htmlToText(page, [&seen](int percent) { seen << percent; });
        QCOMPARE(seen, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    }

    void textPathFor_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("text");
        // The name is cut at its first dot and ".TXT" is added. Dots in folder names are ignored;
        // a name with no dot just gets ".TXT".
        QTest::newRow("beside the page") << u"/w/page.htm"_s << u"/w/page.TXT"_s;
        QTest::newRow("dotted folder is not cut") << u"/w/v1.2/page.html"_s << u"/w/v1.2/page.TXT"_s;
        QTest::newRow("first dot of the name") << u"/w/page.min.html"_s << u"/w/page.TXT"_s;
        QTest::newRow("name without a dot") << u"/w.d/page"_s << u"/w.d/page.TXT"_s;
    }
    void textPathFor()
    {
        QFETCH(QString, page);
        QFETCH(QString, text);
        QCOMPARE(web::textPathFor(page), text);
    }

    // An undeclared GB2312 page: every visible line comes out in the page's encoding, indentation kept.
    void gbkPageConvertsBesideItself()
    {
        QTemporaryDir dir;
        // The page sits in a subfolder with a dotted name, so the text file becomes side.TXT in
        // that same folder.
        const QString path = test::writeFileIn(dir.path(), u"sohu.d/side.bar.html"_s,
                                       test::fixtureBytes(u"html/gb2312-nometa_tables_chardet-_mozilla_bug171813_text.html"_s));
        QList<int> seen;
        const web::ConversionResult r = web::convertHtmlFile(path, [&seen](int p) { seen << p; });
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.textPath, dir.filePath(u"sohu.d/side.TXT"_s));
        QCOMPARE(seen.last(), 100);
        const QString expected = u"      搜狐在线\r\n"
                                 u"      搜狐在线国庆免费大酬宾\r\n"
                                 u"      拨95933上网魔力宝贝免费玩\r\n"
                                 u"      95933网费天天最低6毛/小时\r\n"_s;
        // The written bytes must be the GB18030 encoding of these lines, keeping their six-space
        // indent.
        QCOMPARE(readAll(r.textPath), document::encodeGb18030(expected));
    }

    void utf8PageKeepsItsArticleLines()
    {
        QTemporaryDir dir;
        const QString path = test::writeFileIn(dir.path(), u"article.html"_s,
                                       test::fixtureBytes(u"html/utf8_nbsp_bbc-chinese_newspaper-chinese_article.html"_s));
        const web::ConversionResult r = web::convertHtmlFile(path);
        QVERIFY2(r.ok(), qPrintable(r.error));
        // The output of a UTF-8 page is read back as UTF-8.
        const QString text = QString::fromUtf8(readAll(r.textPath));
        const QStringList lines = text.split(u"\r\n"_s);
        for (const QString &line : {u"      港特首梁振英就住宅违建事件道歉 - BBC中文网 - 两岸三地"_s,
                                    u"                  港特首梁振英就住宅违建事件道歉"_s,
                                    u"                     梁振英此前承认早在去年参选行政长官之前就已知悉其住宅的违建问题，引发诚信危机。"_s,
                                    u"                     不过泛民主派议员们普遍指责梁振英“撒谎”，要求他马上辞职下台。"_s})
            QVERIFY2(lines.contains(line), qPrintable(line));
        // No tag, &nbsp; in any case, or numeric reference may remain anywhere in the output.
        QVERIFY(!text.contains(u'<'));
        QVERIFY(!text.contains(u"&nbsp;"_s, Qt::CaseInsensitive));
        QVERIFY(!text.contains(u"&#"_s));
    }

    void unreadablePageWritesNothing()
    {
        QTemporaryDir dir;
        // A missing page fails and creates no text file.
        const web::ConversionResult missing = web::convertHtmlFile(dir.filePath(u"gone.htm"_s));
        QVERIFY(!missing.ok());
        QVERIFY(!QFile::exists(dir.filePath(u"gone.TXT"_s)));
        // Its text would be written over the page itself.
        const QString self = test::writeFileIn(dir.path(), u"page.TXT"_s, "<p>keep</p>");
        QVERIFY(!web::convertHtmlFile(self).ok());
        QCOMPARE(readAll(self), QByteArray("<p>keep</p>"));
    }

    void compressPage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Spaces are trimmed from both ends of each line, while a leading tab and empty lines
        // stay. A line of spaces becomes empty, and every line, the last included, ends in CRLF.
        QTest::newRow("ends trimmed, empty lines and tabs kept")
            << u"  <p>  甲 </p>\r\n\r\n\t<b> \r\n   "_s << u"<p>  甲 </p>\r\n\r\n\t<b>\r\n\r\n"_s;
        QTest::newRow("single line gets its break") << u" a "_s << u"a\r\n"_s;
    }
    void compressPage()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(web::compressPage(text), expected);
    }

    void percentDecode_data()
    {
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("expected");
        // Text before the first '%' is dropped. Two codes at or above 0x80 form a GBK pair, and
        // UTF-8 sequences are read as UTF-8.
        QTest::newRow("gbk pairs") << u"%D6%D0%CE%C4"_s << u"中文"_s;
        QTest::newRow("single codes and text after") << u"%41%42c"_s << u"ABc"_s;
        QTest::newRow("one code") << u"%41"_s << u"A"_s;
        QTest::newRow("text before the first percent dropped") << u"q=%41"_s << u"A"_s;
        QTest::newRow("lower-case digits") << u"%d6%d0"_s << u"中"_s;
        // As pinned here, the "x" between the two codes of a pair is lost, while text after the
        // second code stays.
        QTest::newRow("pair keeps only the text after its second code") << u"%D6x%D0y%41"_s << u"中yA"_s;
        QTest::newRow("mixed ascii and pair") << u"%20%D6%D0+"_s << u" 中+"_s;
        QTest::newRow("trailing percent adds nothing") << u"%41%"_s << u"A"_s;
        // A code with no hex digits adds nothing, not a NUL.
        QTest::newRow("code without digits adds no NUL") << u"%zz%41"_s << u"A"_s;
        QTest::newRow("utf-8 codes read as utf-8") << u"%E4%B8%AD%E6%96%87"_s << u"中文"_s;
        QTest::newRow("utf-8 with text between codes") << u"wd=%E4%B8%AD+%E6%96%87&x"_s << u"中+文&x"_s;
        // An empty piece from "%%" is skipped without taking the code after it.
        QTest::newRow("empty piece does not swallow the next code") << u"%%D6%D0"_s << u"中"_s;
        QTest::newRow("empty piece before utf-8") << u"%%E4%B8%AD"_s << u"中"_s;
        QTest::newRow("nothing to decode stays") << u"中文abc"_s << u"中文abc"_s;
    }
    void percentDecode()
    {
        QFETCH(QString, encoded);
        QFETCH(QString, expected);
        QCOMPARE(web::percentDecode(encoded), expected);
    }
};

QTEST_GUILESS_MAIN(TestHtmlText)
#include "tst_htmltext.moc"
