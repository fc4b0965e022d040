// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/documenttext.h"
#include "richtext/richtext.h"
#include "richtext/rtf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <functional>

using namespace richtext;
using namespace Qt::StringLiterals;

namespace {

// The text as plain text reads it (a table row as one line of tab-separated cells), with "\n"
// between paragraphs and U+2028 for a line break within one.
QString blocksText(const QTextDocument &doc)
{
    // plainDocumentText separates paragraphs with CRLF and marks a line break with a vertical tab.
    // The two replacements turn these into the forms the expectations are written in.
    QString text = richtext::plainDocumentText(doc);
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\v', QChar::LineSeparator);
    return text;
}

// Every table, nested ones after the table around them: its size, then per cell its place, span and
// plain text ("r,c RxC text").
QStringList tableShape(const QTextDocument &doc)
{
    QStringList out;
    // A std::function lets the lambda call itself. It goes depth first through child frames, so an
    // inner table is listed right after the table holding it and before that table's later
    // siblings.
    std::function<void(const QTextFrame *)> walk = [&](const QTextFrame *frame) {
        for (const QTextFrame *child : frame->childFrames()) {
            if (const auto *t = qobject_cast<const QTextTable *>(child)) {
                out << QStringLiteral("table %1x%2").arg(t->rows()).arg(t->columns());
                for (int r = 0; r < t->rows(); ++r) {
                    for (int c = 0; c < t->columns(); ++c) {
                        const QTextTableCell cell = t->cellAt(r, c);
                        // cellAt returns the same spanned cell for every grid position it covers.
                        // Only its top-left position is printed, so a merged cell appears once and
                        // the covered positions are skipped.
                        if (cell.row() != r || cell.column() != c)
                            continue;
                        QTextCursor text = cell.firstCursorPosition();
                        // The selection runs from the cell's first to its last position, so it
                        // includes any table nested inside. That is why an outer cell's line in
                        // the expectations also carries the inner table's text.
                        text.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
                        out << QStringLiteral("%1,%2 %3x%4 %5")
                                   .arg(r)
                                   .arg(c)
                                   .arg(cell.rowSpan())
                                   .arg(cell.columnSpan())
                                   .arg(richtext::modelFromRaw(text.selectedText()));
                    }
                }
            }
            walk(child);
        }
    };
    walk(doc.rootFrame());
    return out;
}

// The RTF groups of the pictures read from RTF, in order.
QList<QByteArray> keptPictures(const QTextDocument &doc)
{
    QList<QByteArray> out;
    // Adjacent image characters with the same format can share one fragment. Counting each
    // character of the fragment keeps one entry per picture.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (const QTextCharFormat f = it.fragment().charFormat(); f.isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    out << f.property(richtext::PictureRtfProperty).toByteArray();
    return out;
}

// Encodes in memory. If the format can't be written, save() fails and the result stays empty.
QByteArray encodeImage(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage testImage()
{
    // A 4×3 red image with a blue top-left pixel. Checking that pixel tells a correct decode from
    // one that is flipped or has red and blue swapped.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixel(0, 0, qRgb(0, 0, 255));
    return image;
}

QList<QTextImageFormat> images(const QTextDocument &doc)
{
    QList<QTextImageFormat> result;
    // As in keptPictures, each character of an image fragment is one picture, even when several
    // share the fragment.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                for (int i = 0; i < it.fragment().length(); ++i)
                    result << it.fragment().charFormat().toImageFormat();
    return result;
}

// Per list block: a letter naming its QTextList (in order of appearance) and its indent; "-" outside lists.
QString listShape(const QTextDocument &doc)
{
    QHash<const QTextList *, QChar> names;
    QStringList shape;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList *list = b.textList();
        if (!list) {
            shape << QStringLiteral("-");
            continue;
        }
        if (!names.contains(list))
            names.insert(list, QChar(char16_t(u'a' + names.size())));
        shape << names.value(list) + QString::number(list->format().indent());
    }
    return shape.join(u' ');
}

// What a reader of the document sees: per block its paragraph format, then its runs with their
// effective character formats (adjacent runs that look the same are merged).
QStringList describe(const QTextDocument &doc)
{
    QStringList out;
    const QString defaultFamily = doc.defaultFont().family();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        // The left figure adds the margin to the block indent times the document's indent width. A
        // paragraph indented either way therefore compares as one pixel value.
        QString line = QStringLiteral("block align=%1 left=%2 indent=%3 right=%4 top=%5 bottom=%6 line=%7/%8")
                           .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                           .arg(bf.leftMargin() + bf.indent() * doc.indentWidth())
                           .arg(bf.textIndent())
                           .arg(bf.rightMargin())
                           .arg(bf.topMargin())
                           .arg(bf.bottomMargin())
                           .arg(bf.lineHeightType())
                           .arg(bf.lineHeightType() ? bf.lineHeight() : 0);
        if (const QTextList *list = b.textList())
            line += QStringLiteral(" list=%1").arg(list->format().indent());
        out << line;
        QString runKey, runText;
        // flush emits the run gathered so far, then clears it. Fragments with equal keys merge
        // into one run, so a document split into fragments differently after writing and reading
        // still describes the same.
        const auto flush = [&] {
            if (!runText.isEmpty())
                out << QStringLiteral("  [%1] %2").arg(runText, runKey);
            runText.clear();
        };
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            if (f.isImageFormat()) {
                flush();
                const QTextImageFormat img = f.toImageFormat();
                QString format;
                // A picture is compared by display size, by the format of the bytes it would be
                // saved as, and by decoded pixel size. Its resource name is not compared.
                const QImage decoded = QImage::fromData(richtext::pictureBytes(doc, img, &format));
                out << QStringLiteral("  picture %1x%2 %3 %4x%5")
                           .arg(img.width())
                           .arg(img.height())
                           .arg(format)
                           .arg(decoded.width())
                           .arg(decoded.height());
                continue;
            }
            const QStringList families = f.fontFamilies().toStringList();
            const QString key =
                QStringLiteral("family=%1 pt=%2 b=%3 i=%4 u=%5 s=%6 fg=%7 bg=%8 va=%9 off=%10 prot=%11")
                    .arg(families.value(0).isEmpty() ? defaultFamily : families.value(0))
                    .arg(f.fontPointSize() > 0 ? f.fontPointSize() : doc.defaultFont().pointSizeF())
                    .arg(f.fontWeight() > QFont::Medium)
                    .arg(f.fontItalic())
                    .arg(f.fontUnderline())
                    .arg(f.fontStrikeOut())
                    .arg(f.foreground().style() ? f.foreground().color().name() : QString())
                    .arg(f.background().style() ? f.background().color().name() : QString())
                    .arg(int(f.verticalAlignment()))
                    .arg(f.baselineOffset())
                    .arg(f.boolProperty(richtext::ProtectedProperty));
            if (key != runKey)
                flush();
            runKey = key;
            runText += frag.text();
        }
        flush();
    }
    return out;
}

// A fixture that can't be opened gives empty bytes. rtf::read refuses empty input (see the
// malformed rows), so the test using it fails.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(QUILLET_FIXTURES "/rtf/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class TestRtf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A link in a document is opened by a click: web pages and plain mail addresses only.
    void openableLinks_data()
    {
        // The test expects a web page URL and a bare mailto address to be openable. A mailto with
        // query parameters or with more than one recipient is refused, and so is a file URL.
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("openable");
        QTest::newRow("web page") << u"https://example.com/a?b=1"_s << true;
        QTest::newRow("mail address") << u"mailto:a@b.cn"_s << true;
        QTest::newRow("mail attaching a file") << u"mailto:x@y.z?attach=/etc/passwd"_s << false;
        QTest::newRow("two recipients") << u"mailto:x@y.z,a@b.c"_s << false;
        QTest::newRow("local program") << u"file:///usr/bin/id"_s << false;
    }
    void openableLinks()
    {
        QFETCH(QString, href);
        QFETCH(bool, openable);
        QCOMPARE(richtext::isOpenableLink(href), openable);
    }

    // A file embedded in a document goes to the desktop only when opening it cannot run it.
    void embeddedFileKind_data()
    {
        // A row is refused if either its name or its bytes mark something runnable. The name signs
        // are a launcher extension (even behind a trailing dot), a script or program extension, or
        // an archive or image format that runs. The byte signs are desktop-entry text, a #! first
        // line, or a program header. Only harmless bytes under a harmless name may open.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("mayOpen");
        const QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n");
        const QByteArray text("第一章\r\n天色已晚。\r\n");
        QTest::newRow("document") << u"报告.pdf"_s << pdf << true;
        QTest::newRow("text") << u"notes.txt"_s << text << true;
        QTest::newRow("launcher") << u"evil.desktop"_s << QByteArray("[Desktop Entry]\nType=Application\nExec=id\n") << false;
        QTest::newRow("launcher named as text") << u"readme.txt"_s << QByteArray("# notes\n[Desktop Entry]\nExec=id\n") << false;
        QTest::newRow("launcher behind a trailing dot") << u"evil.desktop."_s << text << false;
        QTest::newRow("shell script by name") << u"setup.sh"_s << text << false;
        QTest::newRow("script by its first line") << u"run"_s << QByteArray("#!/bin/sh\nid\n") << false;
        QTest::newRow("script named as a picture") << u"photo.jpg"_s << QByteArray("#!/usr/bin/python3\n") << false;
        QTest::newRow("program by its bytes") << u"photo.png"_s << QByteArray("\x7f" "ELF\x02\x01\x01", 7) << false;
        QTest::newRow("windows program") << u"SETUP.EXE"_s << QByteArray("MZ\x90\x00", 4) << false;
        QTest::newRow("python") << u"tool.py"_s << text << false;
        QTest::newRow("perl") << u"tool.pl"_s << text << false;
        QTest::newRow("batch") << u"a.bat"_s << text << false;
        QTest::newRow("command script") << u"a.cmd"_s << text << false;
        QTest::newRow("java archive") << u"app.jar"_s << QByteArray("PK\x03\x04", 4) << false;
        QTest::newRow("appimage") << u"App.AppImage"_s << QByteArray("\x7f" "ELF", 4) << false;
    }
    void embeddedFileKind()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, mayOpen);
        const richtext::EmbeddedFileKind kind = richtext::embeddedFileKind(name, bytes);
        // Only AskFirst counts as allowed to open. Every kind, refused or not, must carry a
        // non-empty type name.
        QCOMPARE(kind.opening == richtext::EmbeddedOpening::AskFirst, mayOpen);
        QVERIFY(!kind.type.isEmpty());
    }

    void fixtures_data();
    void fixtures();
    // The round trip runs over the same fixture rows as fixtures().
    void fixtureRoundTrip_data() { fixtures_data(); }
    void fixtureRoundTrip();
    void text_data();
    void text();
    void formats_data();
    void formats();
    void lists_data();
    void lists();
    void pictures_data();
    void pictures();
    void picturesKeptAsWritten_data();
    void picturesKeptAsWritten();
    void resizedPictureKeepsItsData();
    void tables_data();
    void tables();
    void emptyParagraphBesideTable_data();
    void emptyParagraphBesideTable();
    void fields_data();
    void fields();
    void fontCharsets_data();
    void fontCharsets();
    void lostContent_data();
    void lostContent();
    void roundTrip();
    void writerOutput();
    void malformed_data();
    void malformed();
    void looksLikeRtf_data();
    void looksLikeRtf();
};

void TestRtf::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<int>("listItems");
    QTest::addColumn<QString>("firstItem");
    QTest::addColumn<int>("pictures");

    // Trailing fields left out of an entry default to no list items, no first item and no
    // pictures.
    struct Expectation {
        QStringList present;
        QStringList absent;
        int listItems = 0;
        QString firstItem;
        int pictures = 0;
    };
    // Keyed by a part of the file name that tells the fixtures apart.
    const QHash<QString, Expectation> expected = {
        {QStringLiteral("calcium_score"),
         {{u"Coronararterie\tCalcium-Score"_s, u"LAD/RIVA\t 0"_s, u"Gesamt Calcium-Score\t 0"_s},
          {u"Liberation"_s, u"Text Body"_s, u"LibreOffice"_s}}},
        {QStringLiteral("testRTFListLibreOffice"),
         {{u"A short ordered list:"_s, u"A short unordered list:"_s}, {u"\u2013"_s, u"1."_s}, 6, u"one"_s}},
        {QStringLiteral("simplepng"), {{}, {u"[图片]"_s}, 0, {}, 1}},
        {QStringLiteral("pile-of-poo"),
         {{u"I\u00f1t\u00ebrn\u00e2ti\u00f4n\u00e0liz\u00e6ti\u00f8n\u2603\U0001F4A9"_s}, {u"?"_s}}},
        {QStringLiteral("chaoswar"),
         {{u"目录\nPublic：公共单元，常量和公共函数都放在这\n"_s, u"Sprites：精灵单元，炮台"_s}, {u"STHeiti"_s}}},
        {QStringLiteral("textedit_zh-gbk_striprtf"),
         {{u"印刷情况反映：\n201-003-00155 (Multiple)\n\n市政府情况反映："_s}, {u"Yi Lu"_s}}},
        {QStringLiteral("rtfjs-sample"),
         {{u"Cell 1\tCell 2\u2028More in cell 2\tCell 3"_s, u"Next row\tNext row \tNext row"_s,
           u"And here we\u2019re on the next page."_s},
          {u"hidden"_s, u"actual content of the footnote"_s, u"Times New Roman"_s, u"\u00b7"_s},
          4,
          u"Item 1"_s}},
        {QStringLiteral("NestTable"),
         {{u"mmmmmmmmm\tvvvvvvvvv"_s, u"aaaaaaaaa\tbbbbbbbbbb\tcccccccccc"_s,
           u"RTF Sample , Author : yuans"_s},
          {u"[图片]"_s, u"宋体"_s},
          0,
          {},
          1}},
        {QStringLiteral("pandoc"),
         {{u"名称\t数量\t备注\n苹果\t3\t红色\n香蕉\t12\t黄色"_s, u"和链接。"_s}, {u"HYPERLINK"_s, u"Helvetica"_s}}},
        {QStringLiteral("word_zh-cp936_uc2"), {{u"测试"_s}, {u"宋体"_s, u"Calibri"_s}}},
        {QStringLiteral("RtfParserTest_8"),
         {{u"FlashFXP v3.1.5 build 1054 Beta\n\n新功能"_s, u"加入“再试失败站点对传”设置"_s},
          {u"\u00b7"_s, u"宋体"_s},
          76,
          u"实验功能 - 队列窗鼠标右键菜单 > 展开文件夹 (仅支持下载)"_s}},
    };

    // Every .rtf file in the fixture folder becomes a row, and an empty folder fails the test.
    const QStringList files = QDir(QStringLiteral(QUILLET_FIXTURES "/rtf")).entryList({u"*.rtf"_s}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString &file : files) {
        QStringList keys;
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (file.contains(it.key()))
                keys << it.key();
        // A new fixture needs its own expectation here.
        QVERIFY2(keys.size() == 1, qPrintable(file));
        // Exactly one key matched, so that key picks the expectation.
        const Expectation &e = expected[keys.first()];
        QTest::newRow(qPrintable(file)) << file << e.present << e.absent << e.listItems << e.firstItem
                                        << e.pictures;
    }
}

void TestRtf::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(int, listItems);
    QFETCH(QString, firstItem);
    QFETCH(int, pictures);

    QTextDocument doc;
    QVERIFY(rtf::read(fixture(file), doc));
    const QString text = blocksText(doc);
    for (const QString &s : present)
        QVERIFY2(text.contains(s), qPrintable(s + u" not in:\n"_s + text));
    for (const QString &s : absent)
        QVERIFY2(!text.contains(s), qPrintable(s));
    // A backslash or brace in the text means a control word or a group leaked out as characters.
    QVERIFY(!text.contains(u'\\') && !text.contains(u'{'));

    int items = 0;
    QString first;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (const QTextList *list = b.textList()) {
            // Numbered where the file numbers them (LibreOffice's first list), bullets elsewhere.
            const bool numbered = file.contains(u"testRTFListLibreOffice"_s) && items < 3;
            QCOMPARE(list->format().style(), numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
            // The post-increment records the text of the first list block only, however many
            // follow.
            if (items++ == 0)
                first = b.text();
        }
    }
    QCOMPARE(items, listItems);
    QCOMPARE(first, firstItem);

    const QList<QTextImageFormat> found = images(doc);
    QCOMPARE(found.size(), pictures);
    // Every picture read from a fixture must yield PNG bytes that decode, and a positive display
    // size.
    for (const QTextImageFormat &img : found) {
        QString format;
        const QByteArray bytes = richtext::pictureBytes(doc, img, &format);
        QCOMPARE(format, u"png"_s);
        QVERIFY(bytes.startsWith("\x89PNG"));
        QVERIFY(!QImage::fromData(bytes).isNull());
        QVERIFY(img.width() > 0 && img.height() > 0);
    }
}

void TestRtf::fixtureRoundTrip()
{
    QFETCH(QString, file);
    QTextDocument doc;
    QVERIFY(rtf::read(fixture(file), doc));
    // The file is read, written and read again. The second document must match the first by every
    // view: formats and runs, list shape, table shape and text.
    const QByteArray written = rtf::write(doc);
    QTextDocument again;
    QVERIFY(rtf::read(written, again));
    QCOMPARE(describe(again), describe(doc));
    QCOMPARE(listShape(again), listShape(doc));
    QCOMPARE(tableShape(again), tableShape(doc));
    QCOMPARE(blocksText(again), blocksText(doc));
    // Every picture goes back as the file held it.
    const QList<QByteArray> pictures = keptPictures(doc);
    QCOMPARE(keptPictures(again), pictures);
    for (const QByteArray &group : pictures) {
        QVERIFY(!group.isEmpty());
        // Each kept group must come from the file itself, either whole or without its first byte.
        // The written file must contain the group whole.
        QVERIFY(fixture(file).contains(group.sliced(1)) || fixture(file).contains(group));
        QVERIFY(written.contains(group));
    }
    // Writing what was read back gives the same file.
    QCOMPARE(rtf::write(again), written);
}

void TestRtf::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // \ansicpg936 makes each pair of \'xx bytes decode as GBK.
    QTest::newRow("gbk by ansicpg936") << QByteArray(R"({\rtf1\ansi\ansicpg936 \'d6\'d0\'ce\'c4})") << u"中文"_s;
    // Charset 134 on the second font switches only that font's bytes to GBK. Text in the first
    // font stays in code page 1252, so \'e9 is é both before and after the Chinese character.
    QTest::newRow("gbk by font charset in a 1252 document")
        << QByteArray(R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}{\f1\fcharset134 SimSun;}})"
                      R"(\f0 caf\'e9 \f1\'d6\'d0\f0\'e9})")
        << u"café 中é"_s;
    // A raw high byte written directly after \'d6 still completes the two-byte character.
    QTest::newRow("gbk pair split by plain byte")
        << QByteArray("{\\rtf1\\ansicpg936 \\'d6\xd0}") << u"中"_s;
    QTest::newRow("big5 font") << QByteArray(R"({\rtf1{\fonttbl{\f1\fcharset136 MingLiU;}}\f1\'a4\'a4})")
                               << u"中"_s;
    // The second byte of this pair is the backslash byte. It arrives as an escaped backslash and
    // must still join the byte before it.
    QTest::newRow("shift-jis trail byte written as \\\\")
        << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset128 MS Mincho;}}\'95\\})") << u"表"_s;
    QTest::newRow("cp1251 by \\cpg") << QByteArray(R"({\rtf1{\fonttbl{\f0\cpg1251 Arial;}}\'c4\'e0})")
                                     << u"Да"_s;
    QTest::newRow("\\u with one fallback char") << QByteArray(R"({\rtf1 \u20013?\u25991?})") << u"中文"_s;
    QTest::newRow("\\uc2 skips two \\'xx") << QByteArray(R"({\rtf1\uc2 \u20013\'d6\'d0x})") << u"中x"_s;
    QTest::newRow("\\uc0") << QByteArray(R"({\rtf1\uc0 \u20013 x})") << u"中x"_s;
    QTest::newRow("\\uc ends with its group")
        << QByteArray(R"({\rtf1 {\uc2\u20013\'d6\'d0}\u25991?y})") << u"中文y"_s;
    QTest::newRow("fallback cut short by a group")
        << QByteArray(R"({\rtf1\uc3 \u20013?{x}})") << u"中x"_s;
    QTest::newRow("negative \\u surrogate pair") << QByteArray(R"({\rtf1 \u-10179?\u-9047?})")
                                                 << u"\U0001F4A9"_s;
    QTest::newRow("named characters")
        << QByteArray(R"({\rtf1 a\~b\emdash c\endash d\lquote e\rquote f\ldblquote g\rdblquote h\bullet i\_j\-k})")
        << u"a\u00a0b\u2014c\u2013d\u2018e\u2019f\u201cg\u201dh\u2022i\u2011j\u00adk"_s;
    QTest::newRow("escaped braces and backslash") << QByteArray(R"({\rtf1 \\\{\}})") << u"\\{}"_s;
    QTest::newRow("line and tab") << QByteArray(R"({\rtf1 a\line b\tab c})") << u"a\u2028b\tc"_s;
    // Each \par ends a paragraph, and two in a row give an empty one. The trailing \par doesn't
    // leave an empty last block.
    QTest::newRow("paragraphs, no empty last block") << QByteArray(R"({\rtf1 a\par\par b\par})")
                                                      << u"a\n\nb"_s;
    // A backslash before a newline (LF or CRLF) acts as \par, while a newline on its own is
    // ignored, as the next row shows.
    QTest::newRow("backslash newline is a paragraph") << QByteArray("{\\rtf1 a\\\nb\\\r\nc}") << u"a\nb\nc"_s;
    QTest::newRow("line breaks in the source are not text") << QByteArray("{\\rtf1 a\r\nb\nc}") << u"abc"_s;
    // Cells are joined by tabs and rows by newlines. The empty first cell of the second row gives
    // a leading tab, and \pard after the last \row returns to ordinary paragraphs.
    QTest::newRow("table cells and rows")
        << QByteArray(R"({\rtf1 \trowd\cellx100\cellx200\intbl A\cell B\cell\row\intbl\cell C\cell\row\pard after})")
        << u"A\tB\n\tC\nafter"_s;
    // A \par inside a cell stays within the cell, so the plain text shows a line break (U+2028)
    // instead of a new row.
    QTest::newRow("paragraph inside a cell") << QByteArray(R"({\rtf1 \intbl A\par B\cell C\cell\row})")
                                             << u"A\u2028B\tC"_s;
    QTest::newRow("field result kept, instruction dropped")
        << QByteArray(R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt link}}})") << u"link"_s;
    // Font, colour and style tables, document info, \* groups (with nested groups inside),
    // headers, footnotes, theme data and the data store all add no text. Only body is read.
    QTest::newRow("destinations skipped")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}})"
                      R"({\info{\title T}}{\*\generator G;}{\*\unknown {nested} zz}{\header H}{\footnote F})"
                      R"({\*\themedata 0102}{\*\datastore 0304}body})")
        << u"body"_s;
    QTest::newRow("hidden text") << QByteArray(R"({\rtf1 a{\v hidden}b})") << u"ab"_s;
    // \bin4 takes the next four bytes raw. The braces and backslash among them neither open nor
    // close a group, and the following brace closes the blob group.
    QTest::newRow("\\bin bytes are not text")
        << QByteArray("{\\rtf1 a{\\*\\blob\\bin4 }}\\{}b}") << u"ab"_s;
    QTest::newRow("\\upr reads the unicode part") << QByteArray(R"({\rtf1 {\upr{ansi}{\*\ud{uni}}}})")
                                                  << u"uni"_s;
    QTest::newRow("control characters dropped") << QByteArray(R"({\rtf1 a\'01\'00\u65532?b})") << u"ab"_s;
}

void TestRtf::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    QVERIFY(rtf::read(rtf, doc));
    QCOMPARE(blocksText(doc), expected);
}

void TestRtf::formats_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("block");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    const QByteArray colours = R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})";
    // block defaults to false, so character-format rows leave it out and paragraph rows pass true
    // last.
    const auto row = [](const char *name, const QByteArray &rtf, const QString &needle, int property,
                        const QVariant &expected, bool block = false) {
        QTest::newRow(name) << rtf << needle << block << property << expected;
    };
    row("bold", R"({\rtf1 a{\b bold}c})", u"bold"_s, QTextFormat::FontWeight, int(QFont::Bold));
    // An empty QVariant as the expected value means the property must not be set at all, not
    // merely set to its default.
    row("bold ends with the group", R"({\rtf1 a{\b bold}c})", u"c"_s, QTextFormat::FontWeight, {});
    row("\\b0", R"({\rtf1 \b x\b0 y})", u"y"_s, QTextFormat::FontWeight, {});
    row("italic", R"({\rtf1 \i x})", u"x"_s, QTextFormat::FontItalic, true);
    row("underline", R"({\rtf1 \ul x})", u"x"_s, QTextFormat::TextUnderlineStyle,
        int(QTextCharFormat::SingleUnderline));
    row("\\ulnone", R"({\rtf1 \ul x\ulnone y})", u"y"_s, QTextFormat::TextUnderlineStyle, {});
    row("\\ul0", R"({\rtf1 \uldb x\ul0 y})", u"y"_s, QTextFormat::TextUnderlineStyle, {});
    row("strike", R"({\rtf1 \strike x})", u"x"_s, QTextFormat::FontStrikeOut, true);
    // \plain clears bold, italic and size together, so y has no weight.
    row("\\plain", R"({\rtf1 \b\i\fs40 x\plain y})", u"y"_s, QTextFormat::FontWeight, {});
    // \fs counts half-points, so 40 gives 20 pt.
    row("size in half-points", R"({\rtf1 \fs40 x})", u"x"_s, QTextFormat::FontPointSize, 20.0);
    // The font name is decoded with the font's own charset 134 (GBK), not with the document's code
    // page.
    row("font from the table, GBK name",
        R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset134 \'cb\'ce\'cc\'e5;}}\f1 x})", u"x"_s,
        QTextFormat::FontFamilies, QStringList{u"宋体"_s});
    // \deff1 makes font 1 the font of text that names no \f.
    row("\\deff font", R"({\rtf1\deff1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}x})", u"x"_s,
        QTextFormat::FontFamilies, QStringList{u"Courier New"_s});
    row("colour", "{\\rtf1" + colours + R"(\cf1 x})", u"x"_s, QTextFormat::ForegroundBrush,
        QBrush(QColor(255, 0, 0)));
    // Colour index 0 is the automatic colour, so no brush is set.
    row("auto colour", "{\\rtf1" + colours + R"(\cf0 x})", u"x"_s, QTextFormat::ForegroundBrush, {});
    row("highlight", "{\\rtf1" + colours + R"(\highlight2 x})", u"x"_s, QTextFormat::BackgroundBrush,
        QBrush(QColor(0, 0, 255)));
    row("\\cb", "{\\rtf1" + colours + R"(\cb1 x})", u"x"_s, QTextFormat::BackgroundBrush,
        QBrush(QColor(255, 0, 0)));
    row("superscript", R"({\rtf1 x{\super 2}})", u"2"_s, QTextFormat::TextVerticalAlignment,
        int(QTextCharFormat::AlignSuperScript));
    row("subscript", R"({\rtf1 x{\sub 2}})", u"2"_s, QTextFormat::TextVerticalAlignment,
        int(QTextCharFormat::AlignSubScript));
    row("\\nosupersub", R"({\rtf1 \super x\nosupersub y})", u"y"_s, QTextFormat::TextVerticalAlignment, {});
    row("\\up", R"({\rtf1 \fs24\up6 x})", u"x"_s, QTextFormat::TextBaselineOffset, 25.0);
    row("\\dn", R"({\rtf1 \fs24\dn12 x})", u"x"_s, QTextFormat::TextBaselineOffset, -50.0);
    row("protected", R"({\rtf1 a{\protect locked}b})", u"locked"_s, richtext::ProtectedProperty, true);
    row("\\protect0", R"({\rtf1 \protect a\protect0 b})", u"b"_s, richtext::ProtectedProperty, {});

    row("centred", R"({\rtf1 \qc x})", u"x"_s, QTextFormat::BlockAlignment, int(Qt::AlignHCenter), true);
    row("right", R"({\rtf1 \qr x})", u"x"_s, QTextFormat::BlockAlignment, int(Qt::AlignRight), true);
    row("justified", R"({\rtf1 \qj x})", u"x"_s, QTextFormat::BlockAlignment, int(Qt::AlignJustify), true);
    row("kept over \\par", R"({\rtf1 \qc a\par b})", u"b"_s, QTextFormat::BlockAlignment,
        int(Qt::AlignHCenter), true);
    row("reset by \\pard", R"({\rtf1 \qc a\par\pard b})", u"b"_s, QTextFormat::BlockAlignment, {}, true);
    // Lengths come in twips, and 15 twips make one pixel. So 300 becomes 20, 450 becomes 30, -150
    // becomes -10 and 150 becomes 10.
    row("\\li twips to px", R"({\rtf1 \li300 x})", u"x"_s, QTextFormat::BlockLeftMargin, 20.0, true);
    row("\\ri", R"({\rtf1 \ri450 x})", u"x"_s, QTextFormat::BlockRightMargin, 30.0, true);
    row("\\fi", R"({\rtf1 \li300\fi-150 x})", u"x"_s, QTextFormat::TextIndent, -10.0, true);
    row("\\sb", R"({\rtf1 \sb150 x})", u"x"_s, QTextFormat::BlockTopMargin, 10.0, true);
    row("\\sa", R"({\rtf1 \sa300 x})", u"x"_s, QTextFormat::BlockBottomMargin, 20.0, true);
    // With \slmult1, \sl counts against a single line of 240 twips, so 360 is 1.5 lines = 150%. A
    // negative \sl with \slmult0 is an exact height.
    row("\\sl proportional", R"({\rtf1 \sl360\slmult1 x})", u"x"_s, QTextFormat::LineHeight, 150.0, true);
    row("\\sl exact", R"({\rtf1 \sl-300\slmult0 x})", u"x"_s, QTextFormat::LineHeightType,
        int(QTextBlockFormat::FixedHeight), true);
    // The \qr inside the group is still in force at the \par that ends x's paragraph. It applies
    // to that paragraph even though the group closes right after.
    row("paragraph format of the group at \\par", R"({\rtf1 {\qr x\par}y})", u"x"_s,
        QTextFormat::BlockAlignment, int(Qt::AlignRight), true);
}

void TestRtf::formats()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, needle);
    QFETCH(bool, block);
    QFETCH(int, property);
    QFETCH(QVariant, expected);

    QTextDocument doc;
    QVERIFY(rtf::read(rtf, doc));
    // Cursor positions match plain-text indices here because each paragraph break is one character
    // in both.
    const int at = doc.toPlainText().indexOf(needle);
    QVERIFY2(at >= 0, qPrintable(doc.toPlainText()));
    QTextCursor cursor(&doc);
    cursor.setPosition(at + 1); // the format of the character before the cursor
    const QTextFormat format = block ? QTextFormat(cursor.blockFormat()) : QTextFormat(cursor.charFormat());
    QCOMPARE(format.property(property), expected);
}

void TestRtf::lists_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("styles"); // per list item: d disc, 1 numbers, a letters

    // The \pntext group holds the visible marker and is dropped. \pnlvlblt gives a disc list that
    // covers a and b, and the plain \pard before c leaves it.
    QTest::newRow("\\pn bullets, marker text dropped")
        << QByteArray(R"({\rtf1{\fonttbl{\f3\fcharset2 Symbol;}}\pard{\pntext\f3\'b7\tab}{\*\pn\pnlvlblt\pnf3)"
                      R"({\pntxtb\'b7}}\fi-360\li360 a\par{\pntext\f3\'b7\tab}b\par\pard c})")
        << u"a\nb\nc"_s << u"a1 a1 -"_s << u"d d"_s;
    QTest::newRow("numbered \\pn")
        << QByteArray(R"({\rtf1\pard{\pntext 1.\tab}{\*\pn\pnlvlbody\pndec{\pntxta .}}a\par\pard b})")
        << u"a\nb"_s << u"a1 -"_s << u"1"_s;
    // \ilvl1 becomes a second list at indent 2 with lower-case letters. Back at level 0, c rejoins
    // the first list.
    QTest::newRow("\\ls with levels")
        << QByteArray(R"({\rtf1{\listtext\pard\plain 1.\tab}\ls1\ilvl0 a\par\pard{\listtext a.\tab}\ls1\ilvl1 b)"
                      R"(\par\pard{\listtext 2.\tab}\ls1 c\par\pard d})")
        << u"a\nb\nc\nd"_s << u"a1 b2 a1 -"_s << u"1 a 1"_s;
    // A plain paragraph between two \ls1 runs splits them into two separate lists.
    QTest::newRow("a plain paragraph ends the list")
        << QByteArray(R"({\rtf1\ls1 a\par\pard b\par\ls1 c})") << u"a\nb\nc"_s << u"a1 - b1"_s << u"d d"_s;
    // A \pnlvlcont paragraph continues the text of the item before it but is not an item.
    QTest::newRow("\\pnlvlcont is not an item")
        << QByteArray(R"({\rtf1{\*\pn\pnlvlblt}a\par\pard{\*\pn\pnlvlcont}b})") << u"a\nb"_s << u"a1 -"_s << u"d"_s;
    // The two list paragraphs inside one cell are list items. The blocks before and after the
    // table are not.
    QTest::newRow("list in a table cell")
        << QByteArray(R"({\rtf1\trowd\cellx3000\pard\intbl\ls1 a\par\ls1 b\cell\row\pard c})") << u"a\u2028b\nc"_s
        << u"- a1 a1 -"_s << u"d d"_s;
}

void TestRtf::lists()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, shape);
    QFETCH(QString, styles);
    // The style of each list block as a letter: d for disc, 1 for numbers, a for lower-case
    // letters. Any other style prints ?.
    const auto styleOf = [](const QTextDocument &d) {
        QStringList out;
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
            if (const QTextList *list = b.textList()) {
                switch (list->format().style()) {
                case QTextListFormat::ListDisc: out << u"d"_s; break;
                case QTextListFormat::ListDecimal: out << u"1"_s; break;
                case QTextListFormat::ListLowerAlpha: out << u"a"_s; break;
                default: out << u"?"_s; break;
                }
            }
        }
        return out.join(u' ');
    };
    QTextDocument doc;
    QVERIFY(rtf::read(rtf, doc));
    QCOMPARE(blocksText(doc), text);
    QCOMPARE(listShape(doc), shape);
    QCOMPARE(styleOf(doc), styles);
    // Numbering survives a save.
    QTextDocument again;
    // Writing and reading again must keep each item's numbering style.
    QVERIFY(rtf::read(rtf::write(doc), again));
    QCOMPARE(styleOf(again), styles);
}

void TestRtf::pictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("format"); // of the kept bytes; empty when the picture is re-encoded
    QTest::addColumn<QSizeF>("size");

    const QImage image = testImage();
    const QByteArray png = encodeImage(image, "PNG");
    const QByteArray jpeg = encodeImage(image, "JPEG");
    // mid(14) drops the 14-byte BMP file header, leaving the bare device-independent bitmap that
    // \dibitmap carries.
    QByteArray dib = encodeImage(image, "BMP").mid(14);

    // 600 × 450 twips display as 40 × 30 pixels, independent of the 4 × 3 pixels in the data.
    QTest::newRow("png hex") << "{\\rtf1 x{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450 " + png.toHex()
                                    + "}y}"
                             << u"png"_s << QSizeF(40, 30);
    // toHex('\n') puts a newline between every two hex digits, and the reader must skip them.
    QTest::newRow("png hex with line breaks")
        << "{\\rtf1 x{\\pict\\pngblip\\picwgoal600\\pichgoal450\n" + png.toHex('\n') + "}y}" << u"png"_s
        << QSizeF(40, 30);
    // \bin gives the exact byte count, and the raw PNG follows after a single space.
    QTest::newRow("png \\bin") << "{\\rtf1 x{\\pict\\pngblip\\picwgoal600\\pichgoal450\\bin"
                                      + QByteArray::number(png.size()) + " " + png + "}y}"
                               << u"png"_s << QSizeF(40, 30);
    // Without a goal size, the picture displays at its own 4 × 3 pixels.
    QTest::newRow("jpeg") << "{\\rtf1 x{\\pict\\jpegblip " + jpeg.toHex() + "}y}" << u"jpeg"_s << QSizeF(4, 3);
    // Scale is in percent: 50% of 4 is 2 and 200% of 3 is 6. A DIB is re-encoded, so no kept
    // format is expected.
    QTest::newRow("dib, scaled") << "{\\rtf1 x{\\pict\\dibitmap0\\picscalex50\\picscaley200 " + dib.toHex() + "}y}"
                                 << QString() << QSizeF(2, 6);
    // Each 24-bit pixel is written as blue, green, red. Four pixels of three bytes make 12 bytes
    // per line, matching \picwbpl12.
    QByteArray rows; // raw 24-bit rows, blue then red, top row first
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            rows += x == 0 && y == 0 ? QByteArray("\xff\x00\x00", 3) : QByteArray("\x00\x00\xff", 3);
    QTest::newRow("wbitmap") << "{\\rtf1 x{\\pict\\wbitmap0\\picw4\\pich3\\picbpp24\\picwbpl12 " + rows.toHex() + "}y}"
                             << QString() << QSizeF(4, 3);
    // The picture in \shppict is read. The alternative in \nonshppict is skipped, otherwise there
    // would be two pictures.
    QTest::newRow("inside \\shppict, \\nonshppict skipped")
        << "{\\rtf1 x{\\*\\shppict{\\pict\\pngblip " + png.toHex()
               + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}y}"
        << u"png"_s << QSizeF(4, 3);
}

void TestRtf::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, format);
    QFETCH(QSizeF, size);

    QTextDocument doc;
    QVERIFY(rtf::read(rtf, doc));
    const QList<QTextImageFormat> found = images(doc);
    // The picture sits as one object replacement character (U+FFFC) between x and y.
    QCOMPARE(blocksText(doc), u"x\ufffcy"_s);
    QCOMPARE(found.size(), 1);
    const QTextImageFormat img = found.first();
    QCOMPARE(QSizeF(img.width(), img.height()), size);
    // The resource under the image's name holds the decoded image at its own 4 × 3 pixels,
    // whatever its display size.
    const QImage resource = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
    QCOMPARE(resource.size(), QSize(4, 3));
    QCOMPARE(img.stringProperty(richtext::PictureFormatProperty), format);
    QString bytesFormat;
    const QByteArray bytes = richtext::pictureBytes(doc, img, &bytesFormat);
    // A re-encoded picture is handed out as PNG. A kept one is handed out in its own format, byte
    // for byte.
    QCOMPARE(bytesFormat, format.isEmpty() ? u"png"_s : format);
    if (!format.isEmpty())
        QCOMPARE(bytes, img.property(richtext::PictureDataProperty).toByteArray());
    const QImage decoded = QImage::fromData(bytes);
    QCOMPARE(decoded.size(), QSize(4, 3));
    // JPEG is lossy, so the exact colour of the blue pixel is checked only for the other formats.
    if (format != u"jpeg")
        QCOMPARE(decoded.pixel(0, 0), qRgb(0, 0, 255));
}

void TestRtf::picturesKeptAsWritten_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSizeF>("size");

    const QByteArray png = encodeImage(testImage(), "PNG");
    // 1440 × 720 twips display as 96 × 48 pixels.
    QTest::newRow("wmf") << QByteArray("{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 0102030405}")
                         << u"WMF"_s << QSizeF(96, 48);
    // Without a goal size, a metafile's extent is used. It is counted in hundredths of a
    // millimetre, so 2540 is one inch = 96 pixels and 1270 is 48.
    QTest::newRow("wmf, size from its extent")
        << QByteArray("{\\pict\\wmetafile8\\picw2540\\pich1270 0102030405}") << u"WMF"_s << QSizeF(96, 48);
    // \bin3 takes "{}\" raw, so these bytes don't open or close groups. The \*\picprop group
    // doesn't affect the kind, and 300 twips display as 20 pixels.
    QTest::newRow("emf with \\bin and a property group")
        << QByteArray("{\\pict{\\*\\picprop{\\sp{\\sn wzName}{\\sv a}}}\\emfblip\\picwgoal300\\pichgoal300\\bin3 {}\\}")
        << u"EMF"_s << QSizeF(20, 20);
    QTest::newRow("pict") << QByteArray("{\\pict\\macpict\\picwgoal150\\pichgoal150 00ff}") << u"PICT"_s << QSizeF(10, 10);
    QTest::newRow("os/2 metafile") << QByteArray("{\\pict\\pmmetafile4\\picwgoal150\\pichgoal150 00ff}") << u"OS/2"_s
                                   << QSizeF(10, 10);
    // A group with no kind word gets the kind "?".
    QTest::newRow("unknown kind") << QByteArray("{\\pict\\picwgoal150\\pichgoal150 00ff}") << u"?"_s << QSizeF(10, 10);
    // Only the first 40 hex digits are kept, so the PNG can't be decoded. It still keeps its kind
    // and is written back unchanged.
    QTest::newRow("damaged png") << "{\\pict\\pngblip\\picwgoal150\\pichgoal150 " + png.toHex().left(40) + "}"
                                 << u"PNG"_s << QSizeF(10, 10);
    // 50% of the 4 × 3 image is 2 × 1.5. Words the reader doesn't use, such as \bliptag, stay in
    // the kept group.
    QTest::newRow("png with its words") << "{\\pict\\pngblip\\picscalex50\\picscaley50\\bliptag-1 " + png.toHex() + "}"
                                        << u"PNG"_s << QSizeF(2, 1.5);
}

void TestRtf::picturesKeptAsWritten()
{
    QFETCH(QByteArray, group);
    QFETCH(QString, kind);
    QFETCH(QSizeF, size);

    QTextDocument doc;
    QVERIFY(rtf::read(QByteArray("{\\rtf1 x" + group + "y}"), doc));
    QCOMPARE(blocksText(doc), u"x\ufffcy"_s);
    const QList<QTextImageFormat> found = images(doc);
    QCOMPARE(found.size(), 1);
    const QTextImageFormat img = found.first();
    QCOMPARE(img.stringProperty(richtext::PictureKindProperty), kind);
    QCOMPARE(QSizeF(img.width(), img.height()), size);
    // Shown as something (the picture or a box), never as nothing.
    QVERIFY(!doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>().isNull());
    // Written back byte for byte, and again after a second round.
    const QByteArray written = rtf::write(doc);
    // On failure the whole written file is printed.
    QVERIFY2(written.contains(group), written.constData());
    QTextDocument again;
    QVERIFY(rtf::read(written, again));
    // After a second read, the kept group is still exactly the group that went in.
    QCOMPARE(keptPictures(again), QList<QByteArray>{group});
}

void TestRtf::resizedPictureKeepsItsData()
{
    // The group carries \picscalex80, so the display size depends on both its goal size and its
    // scale.
    const QByteArray group = "{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720\\picscalex80 0102030405}";
    QTextDocument doc;
    QVERIFY(rtf::read(QByteArray("{\\rtf1 " + group + "}"), doc));
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QTextImageFormat f = c.charFormat().toImageFormat();
    // 200 × 100 pixels become \picwgoal3000 and \pichgoal1500, at 15 twips per pixel.
    f.setWidth(200);
    f.setHeight(100);
    c.setCharFormat(f);
    const QByteArray written = rtf::write(doc);
    // A resized picture is not written as kept. The group is rebuilt with the new goal size first,
    // then the kind and extent words and the unchanged data. No scale word is written, since the
    // goal size now carries the size alone.
    QVERIFY(!written.contains(group));
    QVERIFY2(written.contains("{\\pict\\picwgoal3000\\pichgoal1500 "), written.constData());
    QVERIFY(written.contains("\\wmetafile8\\picw2540\\pich1270"));
    QVERIFY(written.contains(" 0102030405}"));
    QVERIFY(!written.contains("picscale"));
    QTextDocument again;
    QVERIFY(rtf::read(written, again));
    const QTextImageFormat img = images(again).value(0);
    QCOMPARE(QSizeF(img.width(), img.height()), QSizeF(200, 100));
}

void TestRtf::tables_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("shape");
    QTest::addColumn<QString>("text");

    // The \par in the second row's first cell shows as "\r\n" in the table shape and as U+2028 in
    // the text. The last cell is empty.
    QTest::newRow("two rows")
        << QByteArray(R"({\rtf1 before\par\trowd\cellx1000\cellx2000\pard\intbl A\cell B\cell\row)"
                      R"(\trowd\cellx1000\cellx2000\pard\intbl C\par D\cell\cell\row\pard after\par})")
        << QStringList{u"table 2x2"_s, u"0,0 1x1 A"_s, u"0,1 1x1 B"_s, u"1,0 1x1 C\r\nD"_s, u"1,1 1x1 "_s}
        << u"before\nA\tB\nC\u2028D\t\nafter"_s;
    // The \trowd that defines the row comes after its cells, and the row still gets two columns
    // from it.
    QTest::newRow("table first, definition after the cells")
        << QByteArray(R"({\rtf1 \pard\intbl A\cell B\cell\trowd\cellx1000\cellx3000\row\pard x})")
        << QStringList{u"table 1x2"_s, u"0,0 1x1 A"_s, u"0,1 1x1 B"_s} << u"A\tB\nx"_s;
    // The column edges of all rows are merged. 1000 and 3000 give two columns, so the first row's
    // single cell spans both.
    QTest::newRow("rows cut the width differently")
        << QByteArray(R"({\rtf1 \trowd\cellx3000\pard\intbl wide\cell\row)"
                      R"(\trowd\cellx1000\cellx3000\pard\intbl a\cell b\cell\row\pard})")
        << QStringList{u"table 2x2"_s, u"0,0 1x2 wide"_s, u"1,0 1x1 a"_s, u"1,1 1x1 b"_s} << u"wide\na\tb"_s;
    // \clvmgf starts a vertical merge and \clvmrg continues it, so tall spans two rows. Its
    // position 1,0 isn't listed, and that row's text starts with a tab.
    QTest::newRow("vertical merge")
        << QByteArray(R"({\rtf1 \trowd\clvmgf\cellx1000\cellx2000\pard\intbl tall\cell x\cell\row)"
                      R"(\trowd\clvmrg\cellx1000\cellx2000\pard\intbl\cell y\cell\row\pard})")
        << QStringList{u"table 2x2"_s, u"0,0 2x1 tall"_s, u"0,1 1x1 x"_s, u"1,1 1x1 y"_s} << u"tall\tx\n\ty"_s;
    // \clmgf and \clmrg join the first two cells into one spanning two columns. The merged cell's
    // empty \cell adds no column of text.
    QTest::newRow("horizontal merge")
        << QByteArray(R"({\rtf1 \trowd\clmgf\cellx1000\clmrg\cellx2000\cellx3000\pard\intbl ab\cell\cell c\cell\row\pard})")
        << QStringList{u"table 1x3"_s, u"0,0 1x2 ab"_s, u"0,2 1x1 c"_s} << u"ab\tc"_s;
    // \itap2 marks text at depth two, and \nestcell ends a nested cell. The nested row is defined
    // after its cells in \nesttableprops. The \par in \nonesttables adds nothing, and tail stays
    // in the same outer cell as the nested table.
    QTest::newRow("nested table")
        << QByteArray(R"({\rtf1 \trowd\cellx2000\cellx4000\pard\intbl out\cell)"
                      R"(\pard\intbl\itap2 in1\nestcell in2\nestcell{\*\nesttableprops\trowd\cellx900\cellx1800\nestrow})"
                      R"({\nonesttables\par}\pard\intbl\itap1 tail\cell\trowd\cellx2000\cellx4000\row\pard})")
        << QStringList{u"table 1x2"_s, u"0,0 1x1 out"_s, u"0,1 1x1 \r\nin1\r\nin2\r\ntail"_s, u"table 1x2"_s,
                       u"0,0 1x1 in1"_s, u"0,1 1x1 in2"_s}
        << u"out\tin1\tin2\u2028tail"_s;
    // A vertical merge inside a nested table must give a row span of two there too, just as in an
    // outer table.
    QTest::newRow("merged cells of a nested table")
        << QByteArray(R"({\rtf1 \trowd\cellx4000\pard\intbl\itap2 tall\nestcell x\nestcell)"
                      R"({\*\nesttableprops\trowd\clvmgf\cellx900\cellx1800\nestrow})"
                      R"(\pard\intbl\itap2\nestcell y\nestcell{\*\nesttableprops\trowd\clvmrg\cellx900\cellx1800\nestrow})"
                      R"({\nonesttables\par}\pard\intbl\itap1 end\cell\row\pard})")
        << QStringList{u"table 1x1"_s, u"0,0 1x1 \r\ntall\r\nx\r\ny\r\nend"_s, u"table 2x2"_s,
                       u"0,0 2x1 tall"_s, u"0,1 1x1 x"_s, u"1,1 1x1 y"_s}
        << u"tall\tx\u2028\ty\u2028end"_s;
    // The outer rows split the width differently, so the outer grid gets two columns and its
    // second row's cell spans both. The nested table still lands in the first row's second cell.
    QTest::newRow("nested table in a table whose rows cut the width differently")
        << QByteArray(R"({\rtf1 \trowd\cellx1000\cellx2000\pard\intbl out\cell)"
                      R"(\pard\intbl\itap2 in1\nestcell in2\nestcell{\*\nesttableprops\trowd\cellx900\cellx1800\nestrow})"
                      R"({\nonesttables\par}\pard\intbl\itap1 tail\cell\trowd\cellx1000\cellx2000\row)"
                      R"(\trowd\cellx2000\pard\intbl x\cell\row\pard})")
        << QStringList{u"table 2x2"_s, u"0,0 1x1 out"_s, u"0,1 1x1 \r\nin1\r\nin2\r\ntail"_s, u"1,0 1x2 x"_s,
                       u"table 1x2"_s, u"0,0 1x1 in1"_s, u"0,1 1x1 in2"_s}
        << u"out\tin1\tin2\u2028tail\nx"_s;
    {
        // The number in each cell's text tells the 37 rows apart in the shape and text lists built
        // alongside.
        QByteArray rtf = R"({\rtf1 \trowd\cellx1000\cellx2000 )";
        QStringList shape{u"table 37x2"_s};
        QStringList text;
        for (int r = 0; r < 37; ++r) {
            rtf += "\\pard\\intbl " + QByteArray::number(r) + "a\\cell " + QByteArray::number(r) + "b\\cell\\row ";
            shape << u"%1,0 1x1 %1a"_s.arg(r) << u"%1,1 1x1 %1b"_s.arg(r);
            text << u"%1a\t%1b"_s.arg(r);
        }
        QTest::newRow("many rows") << rtf + "\\pard end}" << shape << text.join(u'\n') + u"\nend"_s;
    }
    // a\par\par ends the cell with an empty paragraph, which must survive both reading and
    // writing.
    QTest::newRow("empty last paragraph of a cell")
        << QByteArray(R"({\rtf1 \trowd\cellx1000\pard\intbl a\par\par\cell\row\pard})")
        << QStringList{u"table 1x1"_s, u"0,0 1x1 a\r\n"_s} << u"a\u2028"_s;
    // A bold run and a picture inside a cell must keep their formats and stay in that cell.
    QTest::newRow("pictures and formatting in cells")
        << QByteArray(R"({\rtf1 \trowd\cellx1000\pard\intbl{\b bold}{\pict\wmetafile8\picwgoal150\pichgoal150 01}\cell\row\pard})")
        << QStringList{u"table 1x1"_s, u"0,0 1x1 bold\ufffc"_s} << u"bold\ufffc"_s;
}

void TestRtf::tables()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, shape);
    QFETCH(QString, text);

    QTextDocument doc;
    QVERIFY(rtf::read(rtf, doc));
    QCOMPARE(tableShape(doc), shape);
    QCOMPARE(blocksText(doc), text);
    // The table is written as table rows and reads back the same.
    const QByteArray written = rtf::write(doc);
    // The table must be written as real table rows, not as text with tabs.
    QVERIFY(written.contains("\\trowd") && written.contains("\\cellx") && written.contains("\\row"));
    QTextDocument again;
    QVERIFY(rtf::read(written, again));
    QCOMPARE(tableShape(again), shape);
    QCOMPARE(blocksText(again), text);
    QCOMPARE(describe(again), describe(doc));
    // A second write gives the same bytes as the first.
    QCOMPARE(rtf::write(again), written);
}

// An empty paragraph just before where rows or a table are dropped while a table is read keeps its
// alignment.
void TestRtf::emptyParagraphBesideTable_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // The third row's only cell is empty and centred.
    QTest::newRow("last cell of a table of three rows")
        << QByteArray(R"({\rtf1 \trowd\cellx1000\pard\intbl a\cell\row\trowd\cellx1000\pard\intbl b\cell\row)"
                      R"(\trowd\cellx1000\pard\intbl\qc\cell\row\pard z})");
    QTest::newRow("before a table whose rows cut the width differently")
        << QByteArray(R"({\rtf1 \pard\qc\par\trowd\cellx1000\cellx2000\pard\intbl a\cell b\cell\row)"
                      R"(\trowd\cellx2000\pard\intbl c\cell\row\pard z})");
}

void TestRtf::emptyParagraphBesideTable()
{
    QFETCH(QByteArray, rtf);
    QTextDocument doc;
    QVERIFY(rtf::read(rtf, doc));
    QStringList centred;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.blockFormat().alignment() == Qt::AlignHCenter)
            centred << b.text();
    // Exactly one centred block, and it is empty. The centring is neither lost nor spread to z or
    // to the cells' text.
    QCOMPARE(centred, QStringList{QString()});
}

void TestRtf::fields_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QString>("result");

    // The href column is the expected anchor, empty for no link. The instruction column is stored
    // as written, minus surrounding spaces. The whole result text carries the field.
    QTest::newRow("hyperlink")
        << QByteArray(R"({\rtf1 a{\field{\*\fldinst HYPERLINK "https://example.org/x?y=1"}{\fldrslt {\ul link}}}b})")
        << u"alinkb"_s << u"https://example.org/x?y=1"_s << u"HYPERLINK \"https://example.org/x?y=1\""_s << u"link"_s;
    // A \l switch turns the bookmark name into a "#part2" anchor.
    QTest::newRow("hyperlink to a bookmark")
        << QByteArray(R"({\rtf1 {\field{\*\fldinst {HYPERLINK \\l "part2"}}{\fldrslt see}}})") << u"see"_s
        << u"#part2"_s << u"HYPERLINK \\l \"part2\""_s << u"see"_s;
    QTest::newRow("mail address, Chinese result")
        << QByteArray(R"({\rtf1\ansicpg936 {\field{\*\fldinst HYPERLINK "mailto:a@b.cn"}{\fldrslt \'d6\'d0}}})")
        << u"中"_s << u"mailto:a@b.cn"_s << u"HYPERLINK \"mailto:a@b.cn\""_s << u"中"_s;
    // A tab inside the instruction is kept as a tab and not read as a cell break.
    QTest::newRow("tab in an instruction")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst QUOTE \"a\tb\"}{\\fldrslt q}}}") << u"q"_s << QString()
        << u"QUOTE \"a\tb\""_s << u"q"_s;
    // The braces and spaces around PAGE are not part of the stored instruction.
    QTest::newRow("other field keeps its result")
        << QByteArray(R"({\rtf1 p.{\field{\*\fldinst { PAGE }}{\fldrslt 3}}})") << u"p.3"_s << QString()
        << u"PAGE"_s << u"3"_s;
    // Control characters \'1a and \'01 are dropped from the instruction, leaving PAGE.
    QTest::newRow("control characters in an instruction")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst \\'1a PAGE\\'01}{\\fldrslt 3}}}") << u"3"_s << QString()
        << u"PAGE"_s << u"3"_s;
    // An empty instruction gives an empty property and no anchor, and the result text is kept.
    QTest::newRow("empty instruction stays empty, not a link")
        << QByteArray(R"({\rtf1 {\field{\*\fldinst }{\fldrslt r}}})") << u"r"_s << QString() << QString() << u"r"_s;
}

void TestRtf::fields()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, href);
    QFETCH(QString, instruction);
    QFETCH(QString, result);

    // The second round reads the bytes written by the first, so the field must survive a save.
    for (int round = 0; round < 2; ++round) {
        QTextDocument doc;
        QVERIFY(rtf::read(rtf, doc));
        QCOMPARE(blocksText(doc), text);
        // The whole result, and nothing around it, is the field.
        const QTextCursor c = doc.find(result);
        QVERIFY(!c.isNull());
        const QTextCharFormat f = c.charFormat();
        // The character just before the result must not carry the instruction, so the field
        // doesn't reach past the start of its result.
        if (c.selectionStart() > 0) {
            QTextCursor before(&doc);
            before.setPosition(c.selectionStart());
            QVERIFY(!before.charFormat().hasProperty(richtext::FieldInstructionProperty));
        }
        QCOMPARE(f.stringProperty(richtext::FieldInstructionProperty), instruction);
        QCOMPARE(f.isAnchor(), !href.isEmpty());
        QCOMPARE(f.anchorHref(), href);
        // Written back as a field, so every reader still sees the link.
        rtf = rtf::write(doc);
        QVERIFY2(rtf.contains("{\\field{\\*\\fldinst "), rtf.constData());
        // "\fldinst" and "\fldrslt" don't contain "\field", so this counts field groups: exactly
        // one, never duplicated by a rewrite.
        QCOMPARE(rtf.count("\\field"), 1);
    }
}

void TestRtf::fontCharsets_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // In a GBK document, the charset 0 font reads \'95 as the code page 1252 bullet. The charset
    // 134 font still reads its pair as GBK.
    QTest::newRow("cp1252 bullet in a GBK document")
        << QByteArray(R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fcharset134 STSong;}{\f1\fcharset0 Menlo;}})"
                      R"(\f1\'95\f0 \'d6\'d0})")
        << u"\u2022中"_s;
    // In a code page 932 document, charset 0 text is still read as code page 1252: é and curly
    // quotes.
    QTest::newRow("cp1252 in a Japanese document")
        << QByteArray(R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0\fcharset0 Arial;}}\f0 caf\'e9 \'93x\'94})")
        << u"café \u201cx\u201d"_s;
    // Here the font claims charset 0, yet the test expects its byte pairs to be read as GBK.
    QTest::newRow("charset 0 font holding GBK text") << QByteArray(R"({\rtf1\ansicpg936{\fonttbl{\f0\fcharset0 SimSun;}}\f0\'d6\'d0\'ce\'c4})")
                                                      << u"中文"_s;
    QTest::newRow("no charset: the document's code page")
        << QByteArray(R"({\rtf1\ansicpg936{\fonttbl{\f0 SimSun;}}\f0\'d6\'d0})") << u"中"_s;
    // Charset 1 means the default, so the \ansicpg950 code page decodes the pair.
    QTest::newRow("charset 1 (default): the document's code page")
        << QByteArray(R"({\rtf1\ansicpg950{\fonttbl{\f0\fcharset1 X;}}\f0\'a4\'a4})") << u"中"_s;
    // A symbol-charset font maps \'b7 to U+00B7.
    QTest::newRow("symbol charset") << QByteArray(R"({\rtf1\ansicpg936{\fonttbl{\f0\fcharset2 Symbol;}}\f0\'b7})")
                                    << u"\u00b7"_s;
    // Charset 129 decodes the pair as Korean.
    QTest::newRow("euc-kr") << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset129 Gulim;}}\f0\'c7\'d1})") << u"한"_s;
}

void TestRtf::fontCharsets()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    QVERIFY(rtf::read(rtf, doc));
    QCOMPARE(blocksText(doc), expected);
}

void TestRtf::lostContent_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("lost");

    // Bookmarks, the generator name and theme data count as nothing lost.
    QTest::newRow("nothing") << QByteArray(R"({\rtf1{\*\bkmkstart a}x{\*\generator W;}{\*\themedata 01}})")
                             << QStringList();
    QTest::newRow("header and footer") << QByteArray(R"({\rtf1{\header H}{\footerf F}x})")
                                       << QStringList{u"页眉和页脚"_s};
    QTest::newRow("footnote and comment")
        << QByteArray(R"({\rtf1 x{\footnote n}{\*\annotation c}})") << QStringList{u"批注"_s, u"脚注"_s};
    QTest::newRow("embedded object, its picture kept")
        << QByteArray(R"({\rtf1{\object\objemb{\*\objdata 0102}{\result{\pict\wmetafile8 01}}}})")
        << QStringList{u"嵌入的对象"_s};
    // A hidden group holding only spaces adds nothing more to the list.
    QTest::newRow("hidden text") << QByteArray(R"({\rtf1 a{\v hidden}{\v  }b})") << QStringList{u"隐藏文字"_s};
    QTest::newRow("shape") << QByteArray(R"({\rtf1{\shp{\*\shpinst{\sp{\sn x}{\sv 1}}}{\shprslt y}}})")
                           << QStringList{u"图形和文本框"_s};
}

void TestRtf::lostContent()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, lost);
    QTextDocument doc;
    // The list starts non-empty, so the test checks that read replaces it rather than appending.
    QStringList found{u"stale"_s};
    QVERIFY(rtf::read(rtf, doc, &found));
    // Sorting makes the comparison ignore the order in which losses are reported.
    found.sort();
    lost.sort();
    QCOMPARE(found, lost);
}

void TestRtf::roundTrip()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    // The fold expression applies each setter in turn to a base format of one family at 12 pt.
    // Calling it with no setters gives the base alone.
    const auto fmt = [](auto &&...setters) {
        QTextCharFormat f;
        f.setFontFamilies({u"Noto Sans CJK SC"_s});
        f.setFontPointSize(12);
        (setters(f), ...);
        return f;
    };

    QTextBlockFormat title;
    title.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(title);
    c.insertText(u"标题 Title"_s, fmt([](QTextCharFormat &f) {
                     f.setFontWeight(QFont::Bold);
                     f.setFontPointSize(18);
                 }));

    QTextBlockFormat indented;
    indented.setLeftMargin(30);
    indented.setTextIndent(20);
    indented.setRightMargin(10);
    indented.setTopMargin(4);
    indented.setBottomMargin(8);
    // A proportional height of 150 must come back as the same type and value.
    indented.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    c.insertBlock(indented);
    c.insertText(u"普通"_s, fmt());
    c.insertText(u"斜体"_s, fmt([](QTextCharFormat &f) {
                     f.setFontItalic(true);
                     f.setForeground(QColor(200, 0, 0));
                 }));
    c.insertText(u"下划线"_s, fmt([](QTextCharFormat &f) { f.setFontUnderline(true); }));
    c.insertText(u"删除"_s, fmt([](QTextCharFormat &f) { f.setFontStrikeOut(true); }));
    c.insertText(u"高亮"_s, fmt([](QTextCharFormat &f) { f.setBackground(QColor(255, 255, 0)); }));
    c.insertText(u"2"_s, fmt([](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
    c.insertText(u"i"_s, fmt([](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
    c.insertText(u"up"_s, fmt([](QTextCharFormat &f) { f.setBaselineOffset(25); }));
    c.insertText(u"锁定"_s, fmt([](QTextCharFormat &f) { f.setProperty(richtext::ProtectedProperty, true); }));

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setLineHeight(20, QTextBlockFormat::FixedHeight);
    c.insertBlock(right);
    // Braces and backslashes, tab, line break, no-break space, soft hyphen, GBK-less characters
    // (emoji, CJK extension B, Hangul), the euro sign GBK has as one byte, Latin with accents.
    c.insertText(u"{a}\\b\tc\u2028d\u00a0e\u00adf \U0001F4A9\U00020000한€ café ¥"_s, fmt());
    // The family name holds a semicolon, braces, a backslash and special space and hyphen
    // characters. A semicolon ends a name in the font table, so all of these must be written
    // escaped.
    c.insertText(u"odd font"_s, [] {
        QTextCharFormat f;
        f.setFontFamilies({u"Odd;Font {x}\\\u00a0\u00ad\u2011"_s});
        f.setFontPointSize(10.5);
        return f;
    }());

    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.insertBlock(QTextBlockFormat());
    c.insertText(u"第一项"_s, fmt());
    // createList makes the current block the first item. The nested list is a separate list at
    // indent 2. list->add puts the fourth item back into the first list.
    QTextList *list = c.createList(bullets);
    c.insertBlock();
    c.insertText(u"第二项"_s, fmt());
    QTextListFormat nested;
    nested.setStyle(QTextListFormat::ListDisc);
    nested.setIndent(2);
    c.insertBlock();
    c.insertText(u"子项"_s, fmt());
    c.createList(nested);
    c.insertBlock();
    c.insertText(u"第三项"_s, fmt());
    list->add(c.block());

    c.insertBlock(QTextBlockFormat());
    c.insertText(u"图："_s, fmt());
    const QImage image = testImage();
    richtext::insertPicture(c, image, encodeImage(image, "PNG"), u"png"_s, 40, 30);
    richtext::insertPicture(c, image); // no kept bytes: re-encoded as PNG
    c.insertText(u"后"_s, fmt());

    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    // The empty block before the justified paragraph must survive as a paragraph of its own.
    c.insertBlock(QTextBlockFormat());
    c.insertBlock(justified);
    c.insertText(u"last"_s, fmt());

    const QByteArray written = rtf::write(doc);
    QTextDocument again;
    QVERIFY(rtf::read(written, again));
    QCOMPARE(blocksText(again), blocksText(doc));
    QCOMPARE(describe(again), describe(doc));
    // Three plain blocks, then the four list items (the third nested), then the picture line, the
    // empty block and the last line.
    QCOMPARE(listShape(again), u"- - - a1 a1 b2 a1 - - -"_s);
    QCOMPARE(images(again).size(), 2);
}

void TestRtf::writerOutput()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat song;
    song.setFontFamilies({u"宋体"_s});
    QTextCharFormat latin;
    latin.setFontFamilies({u"Arial"_s});
    c.insertText(u"中"_s, song);
    c.insertText(u"a{b}"_s, latin);
    c.insertBlock();
    c.insertText(u"\U0001F4A9"_s, latin);
    const QByteArray out = rtf::write(doc);

    // The header always declares code page 936.
    QVERIFY(out.startsWith("{\\rtf1\\ansi\\ansicpg936"));
    // Non-ASCII is \uN with its GBK bytes as the fallback, so old readers see GBK.
    QVERIFY2(out.contains("\\uc2\\u20013\\'d6\\'d0"), out.constData());
    QVERIFY(out.contains("a\\{b\\}"));
    // The emoji has no GBK bytes, so each half of its surrogate pair falls back to a single ?.
    QVERIFY(out.contains("\\u-10179?\\u-9047?"));
    // A font named in Chinese is a GBK font; a Latin one is not.
    QVERIFY(out.contains("\\fcharset134\\uc2\\u23435\\'cb\\'ce\\u20307\\'cc\\'e5;"));
    QVERIFY(out.contains("\\fcharset0 Arial;"));
    // "\pard" also contains "\par", so its occurrences are subtracted to count only paragraph
    // ends.
    QCOMPARE(out.count("\\par") - out.count("\\pard"), 1); // between the two blocks, none after the last
    // The escaped braces of a{b} add one of each, so any imbalance is a group left open or closed
    // twice.
    QCOMPARE(out.count('{'), out.count('}'));
}

void TestRtf::malformed_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");

    // A failed read leaves the document unchanged, so it still reads "old". A successful read
    // replaces it even when nothing is read, as in the header-only row.
    QTest::newRow("empty") << QByteArray() << false << u"old"_s;
    QTest::newRow("not rtf") << QByteArray("hello {\\rtf1 x}") << false << u"old"_s;
    QTest::newRow("header only") << QByteArray("{\\rtf1") << true << QString();
    // Groups still open at the end of input are closed, and all text read so far is kept.
    QTest::newRow("unclosed") << QByteArray("{\\rtf1 abc\\par {\\b def") << true << u"abc\ndef"_s;
    // Text after the brace that closes the outer group is ignored.
    QTest::newRow("stray closing braces") << QByteArray("{\\rtf1 a}}} b") << true << u"a"_s;
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 {{{a") << true << u"a"_s;
    QTest::newRow("truncated \\'4") << QByteArray("{\\rtf1 x\\'4") << true << u"x"_s;
    // The invalid escape drops \' alone, and zz is read as text.
    QTest::newRow("bad hex escape") << QByteArray("{\\rtf1 x\\'zzy}") << true << u"xzzy"_s;
    QTest::newRow("lone backslash at the end") << QByteArray("{\\rtf1 x\\") << true << u"x"_s;
    QTest::newRow("huge \\u") << QByteArray("{\\rtf1 \\u99999999999?x}") << true << u"x"_s;
    // The huge fallback count skips abc, but the brace of {} ends the skip, so d is read.
    QTest::newRow("huge \\uc") << QByteArray("{\\rtf1 \\uc99999999999\\u20013 abc{}d}") << true << u"中d"_s;
    // A surrogate half with no partner becomes U+FFFD.
    QTest::newRow("lone surrogate") << QByteArray("{\\rtf1 \\u-10179?x}") << true << u"\ufffdx"_s;
    // Out-of-range sizes and margins don't stop reading, and both letters are kept.
    QTest::newRow("huge \\fs and \\li") << QByteArray("{\\rtf1 \\fs99999999999\\li-99999999999 a\\fs-5 b}") << true
                                        << u"ab"_s;
    // Ten thousand nested groups are read through to the end, and the text after them is kept.
    QTest::newRow("10000 nested braces")
        << "{\\rtf1 " + QByteArray(10000, '{') + "deep" + QByteArray(10000, '}') + "after}" << true
        << u"deepafter"_s;
    // A byte count beyond the input takes all the rest as binary, leaving only a.
    QTest::newRow("\\bin with a huge count") << QByteArray("{\\rtf1 a\\bin99999999999 bcd}") << true << u"a"_s;
    // A negative count takes no bytes, so b is still text.
    QTest::newRow("negative \\bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << true << u"ab"_s;
    QTest::newRow("unknown code page") << QByteArray("{\\rtf1\\ansicpg99999 \\'e9}") << true << u"é"_s;
    // A picture cut short by the end of input still gives its object character.
    QTest::newRow("truncated picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e4") << true << u"a\ufffc"_s;
    // The list item \nestcell ends must not be ended again (which deleted its list) and then added to.
    QTest::newRow("\\page after a cell of a list item")
        << QByteArray("{\\rtf1 \\itap2\\ls1 y\\nestcell\\page\\ls1 z\\par}") << true << u"y\tz"_s;
    // \row, \cell and \nestrow with no table give paragraph breaks instead of a table.
    QTest::newRow("\\row with no table") << QByteArray("{\\rtf1 a\\row\\cell b\\nestrow}") << true << u"a\n\nb"_s;
    // Cells past the 63 a row may have join the last one, each as a paragraph of its own.
    const QString wide = u"x\t"_s.repeated(62) + u"x"_s + u"\u2028x"_s.repeated(7);
    QTest::newRow("more cells than a row may have")
        << "{\\rtf1 \\trowd" + QByteArray("\\cellx1").repeated(300) + "\\intbl " + QByteArray("x\\cell ").repeated(70)
               + "\\row}"
        << true << wide;
    QTest::newRow("half a surrogate pair in a picture")
        << QByteArray("{\\rtf1 {\\pict\\pngblip \\u-10179?00}x}") << true << u"\ufffcx"_s;
    // One edge but three cells: the extra cells are still read, so all three texts appear.
    QTest::newRow("cells past the widest edge")
        << QByteArray("{\\rtf1 \\trowd\\cellx999999\\intbl a\\cell b\\cell c\\cell\\row}") << true << u"a\tb\tc"_s;
    // The empty paragraph before a leading table is not written: its list must not leave a font behind.
    QTest::newRow("list paragraph before a leading table") << QByteArray("{\\rtf{\\ls1\\par\\cell") << true << u""_s;
    // \itap5 without any cell still keeps the text.
    QTest::newRow("nested tables without end") << QByteArray("{\\rtf1 \\intbl\\itap5 deep") << true
                                               << u"deep"_s;
    // A 5000-letter control word is skipped whole, and y is read.
    QTest::newRow("long control word") << "{\\rtf1 \\" + QByteArray(5000, 'x') + " y}" << true << u"y"_s;
    // Colour indices outside the table, including a negative one, are ignored, and the text is
    // kept.
    QTest::newRow("colour index out of range") << QByteArray("{\\rtf1{\\colortbl;}\\cf99\\highlight-3 x}") << true
                                               << u"x"_s;
}

void TestRtf::malformed()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    // The document starts with text, so a failed read can be told from one that cleared it.
    QTextDocument doc(u"old"_s);
    QCOMPARE(rtf::read(rtf, doc), ok);
    QCOMPARE(blocksText(doc), expected);
    if (ok) {
        // Whatever was read can be written and read back.
        QTextDocument again;
        // Every accepted input, however damaged, must write to something that reads back to the
        // same text. Writing it again must give the same bytes.
        const QByteArray written = rtf::write(doc);
        QVERIFY(rtf::read(written, again));
        QCOMPARE(blocksText(again), expected);
        QCOMPARE(rtf::write(again), written);
    }
}

void TestRtf::looksLikeRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("expected");
    // Only "{\rtf" at the start counts, after optional white space and a UTF-8 byte order mark.
    // "{\rt" is too short to tell.
    QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi x}") << true;
    QTest::newRow("leading white space") << QByteArray(" \r\n\t{\\rtf1}") << true;
    QTest::newRow("utf-8 mark") << QByteArray("\xef\xbb\xbf{\\rtf1}") << true;
    QTest::newRow("other group") << QByteArray("{\\html}") << false;
    QTest::newRow("text first") << QByteArray("x{\\rtf1}") << false;
    QTest::newRow("cut short") << QByteArray("{\\rt") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestRtf::looksLikeRtf()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, expected);
    QCOMPARE(rtf::looksLikeRtf(data), expected);
}

QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
