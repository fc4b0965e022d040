// SPDX-License-Identifier: GPL-3.0-or-later
// The text layer of printed PDFs: the ToUnicode rewrite on its own, and whole chapters printed in the
// Chinese fonts Debian ships, read back with pdftotext.
#include "printing/pagemargins.h"
#include "printing/pdftext.h"
#include "printing/printengine.h"

#include <QFile>
#include <QFontDatabase>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

class TestPdfText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rewrite_data();
    void rewrite();
    void untouched_data();
    void untouched();
    void editByFont();
    void printedChapter_data();
    void printedChapter();
};

namespace {

// A PDF as Qt writes one, cut down to what the rewrite reads: a font naming its ToUnicode stream,
// the stream, the cross-reference table and the trailer.
QByteArray pdfWith(const QByteArray &cmapBody, const QByteArray &streamDictionaryExtra = {},
                   const QByteArray &length = {}, const QByteArray &fontDictionaryExtra = {})
{
    const QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                            + cmapBody + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    offsets << pdf.size();
    pdf += "1 0 obj\n<< /Type /Catalog >>\nendobj\n";
    offsets << pdf.size();
    pdf += "2 0 obj\n<< /Type /Font /Subtype /Type0" + fontDictionaryExtra + " /ToUnicode 3 0 R >>\nendobj\n";
    offsets << pdf.size();
    pdf += "3 0 obj\n<< /Length " + (length.isEmpty() ? QByteArray::number(cmap.size()) : length)
           + streamDictionaryExtra + " >>\nstream\n" + cmap + "\nendstream\nendobj\n";
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<<\n/Size 4\n/Root 1 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QString sorted(const QSet<char32_t> &set)
{
    QList<char32_t> list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return QString::fromUcs4(list.constData(), list.size());
}

} // namespace

void TestPdfText::rewrite_data()
{
    QTest::addColumn<QByteArray>("cmap");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // ⼀ U+2F00 → 一, ⼭ U+2F2D → 山, ⻛ U+2EDB → 风.
    QTest::newRow("bfchar") << QByteArray("2 beginbfchar\n<0001> <2F00>\n<0002> <6C34>\nendbfchar\n") << u"⼀水"_s
                            << u"一水"_s;
    QTest::newRow("bfrange with an array")
        << QByteArray("1 beginbfrange\n<0001> <0003> [<2F2D> <2EDB> <4EBA>]\nendbfrange\n") << u"⻛⼭人"_s
        << u"人山风"_s;
    // A range that counts up through the radicals ⼀⼁⼂ cannot keep its form once they change.
    QTest::newRow("counting bfrange") << QByteArray("1 beginbfrange\n<0010> <0012> <2F00>\nendbfrange\n") << u"⼀⼁⼂"_s
                                      << u"一丨丶"_s;
    QTest::newRow("both kinds of section") << QByteArray(
        "1 beginbfchar\n<0001> <2F2D>\nendbfchar\n1 beginbfrange\n<0002> <0003> [<0041> <2F00>]\nendbfrange\n")
                                           << u"A⼀⼭"_s << u"A一山"_s;
    QTest::newRow("two units of UTF-16 for one character")
        << QByteArray("1 beginbfchar\n<0001> <D840DC00>\n<0002> <2F00>\nendbfchar\n") << u"⼀𠀀"_s << u"一𠀀"_s;
}

void TestPdfText::rewrite()
{
    QFETCH(QByteArray, cmap);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const QByteArray pdf = pdfWith(cmap);
    QCOMPARE(sorted(printing::toUnicodeCharacters(pdf)), before);
    const QHash<char32_t, char32_t> replace{
        {U'⼀', U'一'}, {U'⼁', U'丨'}, {U'⼂', U'丶'}, {U'⼭', U'山'}, {U'⻛', U'风'}};
    const QByteArray mended = printing::replaceToUnicode(pdf, replace);
    // An incremental update: the file as written stays in front, byte for byte.
    QVERIFY(mended.size() > pdf.size());
    QCOMPARE(mended.first(pdf.size()), pdf);
    QCOMPARE(sorted(printing::toUnicodeCharacters(mended)), after);
    QVERIFY(mended.endsWith("%%EOF\n"));
    const qsizetype xref =
        mended.sliced(mended.lastIndexOf("startxref") + 10).trimmed().chopped(5).trimmed().toLongLong();
    QVERIFY(mended.sliced(xref).startsWith("xref\n3 1\n"));
    // The new table names where the new stream object starts, and the old table is its /Prev.
    const qsizetype object = mended.sliced(xref + 9, 10).toLongLong();
    QVERIFY(mended.sliced(object).startsWith("3 0 obj\n"));
    QVERIFY(mended.contains(QByteArray("/Prev " + QByteArray::number(pdf.indexOf("xref\n0 4")))));
    // Mending what is mended changes nothing more.
    QCOMPARE(printing::replaceToUnicode(mended, replace), mended);
}

void TestPdfText::untouched_data()
{
    QTest::addColumn<QByteArray>("pdf");
    const QByteArray radical = "1 beginbfchar\n<0001> <2F00>\nendbfchar\n";
    QTest::newRow("no radical to replace") << pdfWith("1 beginbfchar\n<0001> <4E00>\nendbfchar\n");
    QTest::newRow("compressed stream") << pdfWith(radical, " /Filter /FlateDecode");
    QTest::newRow("length in another object") << pdfWith(radical, {}, "9 0 R");
    QTest::newRow("cross-reference stream, no trailer") << pdfWith(radical).replace("trailer", "tr");
    QTest::newRow("unknown section between the mappings")
        << pdfWith(radical + "1 beginnotdefrange\n<0000> <0000> 1\nendnotdefrange\n" + radical);
    QTest::newRow("section without its end") << pdfWith("1 beginbfchar\n<0001> <2F00>\n");
}

void TestPdfText::untouched()
{
    QFETCH(QByteArray, pdf);
    QCOMPARE(printing::replaceToUnicode(pdf, {{U'⼀', U'一'}}), pdf);
}

// Each CMap is edited knowing its font, and a character beyond U+FFFF is written as its two units
// of UTF-16.
void TestPdfText::editByFont()
{
    const QByteArray pdf = pdfWith("1 beginbfchar\n<0001> <5409>\nendbfchar\n", {}, {}, " /BaseFont /QNAAAA+Noto_Serif");
    QList<QByteArray> fonts;
    const QByteArray mended = printing::editToUnicode(pdf, [&fonts](const QByteArray &font, printing::ToUnicodeMap &map) {
        fonts << font;
        map[2] = u"𠮷"_s;
        return true;
    });
    QCOMPARE(fonts, QList<QByteArray>{"Noto_Serif"});
    QVERIFY(mended.contains("<0001> <5409>\n<0002> <D842DFB7>\n"));
    QCOMPARE(sorted(printing::toUnicodeCharacters(mended)), u"吉𠮷"_s);
    QCOMPARE(printing::editToUnicode(pdf, [](const QByteArray &, printing::ToUnicodeMap &) { return false; }), pdf);
}

void TestPdfText::printedChapter_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("beyondBmp"); // characters of CJK Extension B among the text
    for (const char *f : {"Noto Serif CJK SC", "Noto Sans CJK SC", "Noto Sans Mono CJK SC", "WenQuanYi Zen Hei",
                          "WenQuanYi Micro Hei", "AR PL UMing CN", "AR PL UKai CN"})
        QTest::newRow(f) << QString::fromLatin1(f) << false;
    // Drawn by the font itself, or by a fallback font where the chosen one lacks them.
    for (const char *f : {"Noto Serif CJK SC", "AR PL UMing CN", "WenQuanYi Zen Hei"})
        QTest::addRow("%s, Extension B", f) << QString::fromLatin1(f) << true;
}

// Every character of a chapter comes back from the PDF as itself, once, in order, whatever the
// font: Noto CJK draws 一, 人, 山, 日 … with the glyphs of the Kangxi radicals ⼀, ⼈, ⼭, ⽇.
void TestPdfText::printedChapter()
{
    QFETCH(QString, family);
    QFETCH(bool, beyondBmp);
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    if (!QFontDatabase::hasFamily(family))
        QSKIP("the font is not installed");
    // 𠮷 U+20BB7 and 𩸽 U+29E3D.
    const QString rare = u"𠮷𩸽"_s;
    if (beyondBmp && !QFontDatabase::hasFamily(u"Noto Serif CJK SC"_s))
        QSKIP("no installed font draws characters of Extension B");
    QFile chapter(QStringLiteral(QUILLET_FIXTURES "/text/hongloumeng-ch01.utf8.txt"));
    QVERIFY(chapter.open(QIODevice::ReadOnly));
    QTextDocument doc;
    QFont font(family);
    font.setPointSize(12);
    doc.setDefaultFont(font);
    QString source = QString::fromUtf8(chapter.readAll());
    // Now and then, from the first page to the last, so that they come first on later pages too.
    for (qsizetype at = beyondBmp ? source.size() - 1 : -1; at > 0; at -= 613)
        source.insert(at, rare.mid((at / 613) % 2 * 2, 2));
    doc.setPlainText(source);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"chapter.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(printing::printDocument(doc, printer, printing::defaultMargins()));

    QProcess p;
    p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    QVERIFY(pages.size() > 2);
    auto withoutSpace = [](const QString &s) {
        QString out;
        for (QChar c : s) {
            if (!c.isSpace())
                out += c;
        }
        return out;
    };
    QString printed;
    for (qsizetype k = 0; k < pages.size(); ++k) {
        QString page = withoutSpace(pages[k]);
        // The number over the text of every page but the first.
        if (k > 0 && !page.isEmpty()) {
            QVERIFY2(page.startsWith(QString::number(k + 1)), qPrintable(page.left(20)));
            page.remove(0, QString::number(k + 1).size());
        }
        printed += page;
    }
    const QString text = withoutSpace(doc.toPlainText());
    if (printed != text) {
        qsizetype i = 0;
        while (i < text.size() && i < printed.size() && text[i] == printed[i])
            ++i;
        QFAIL(qPrintable(
            u"differs at %1: document \"%2\", PDF \"%3\""_s.arg(i).arg(text.mid(i, 12), printed.mid(i, 12))));
    }
}

QTEST_MAIN(TestPdfText)
#include "tst_pdftext.moc"
