// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/pagemargins.h"
#include "printing/printengine.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <numeric>

// Data-driven Qt Test cases for the printing helpers: unit conversion to twips, page margins taken
// from a QPageLayout, and splitting a laid-out QTextDocument into pages.
class TestPrintEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toTwips_data();
    void toTwips();
    void marginsOfLayout();
    void paginate_data();
    void paginate();
};

void TestPrintEngine::toTwips_data()
{
    // Each row gives a length, its QPageLayout unit stored as an int, and the twips expected back;
    // toTwips casts the int back to QPageLayout::Unit.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("twips");
    // 25 mm is 1417.3228 twips; taking hundredths of a millimetre times 5/9 would give 1388.8889.
    QTest::newRow("millimetres, exact") << 25.0 << int(QPageLayout::Millimeter) << 1417.3228;
    // 10 mm is 10 / 25.4 × 1440 = 566.929133… twips; the expectation only matches if toTwips
    // rounds its result to four decimal places.
    QTest::newRow("millimetres, rounded to four places") << 10.0 << int(QPageLayout::Millimeter) << 566.9291;
    // 1440 twips to the inch, so one inch converts with no rounding.
    QTest::newRow("inch") << 1.0 << int(QPageLayout::Inch) << 1440.0;
    // 72 points make an inch, so the result is again 1440 (20 twips per point).
    QTest::newRow("points") << 72.0 << int(QPageLayout::Point) << 1440.0;
    QTest::newRow("zero stays zero") << 0.0 << int(QPageLayout::Millimeter) << 0.0;
}

void TestPrintEngine::toTwips()
{
    QFETCH(double, value);
    QFETCH(int, unit);
    QFETCH(double, twips);
    QCOMPARE(printing::toTwips(value, QPageLayout::Unit(unit)), twips);
}

void TestPrintEngine::marginsOfLayout()
{
    // QMarginsF takes left, top, right, bottom, so this A4 page has 20, 10, 30 and 25 mm margins.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 10, 30, 25),
                             QPageLayout::Millimeter);
    const printing::PageMargins m = printing::marginsOf(layout);
    // Each margin is converted on its own and kept in the same order: 20 mm → 1133.8583, 10 →
    // 566.9291, 30 → 1700.7874, 25 → 1417.3228.
    QCOMPARE(m, (printing::PageMargins{1133.8583, 566.9291, 1700.7874, 1417.3228}));
    QVERIFY(!m.anyZero());
    // A default-constructed PageMargins counts as having a zero margin.
    QVERIFY(printing::PageMargins{}.anyZero());
    // 1417.3228 twips is 25 mm, so the defaults are 25 mm on every side.
    QCOMPARE(printing::defaultMargins(), (printing::PageMargins{1417.3228, 1417.3228, 1417.3228, 1417.3228}));
}

namespace {

// Sums the laid-out lines of every block, wrapped lines included; it only counts lines once the
// document layout has run.
int layoutLineCount(const QTextDocument &doc)
{
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        n += b.layout()->lineCount();
    return n;
}

} // namespace

void TestPrintEngine::paginate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("linesTall"); // the page's height in line heights
    QTest::addColumn<double>("nudge");     // pixels added to that height
    // How many lines each page is expected to hold, in page order.
    QTest::addColumn<QList<int>>("linesPerPage");

    // Ten short paragraphs, so setPlainText makes ten blocks of one line each at the chosen width.
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("第%1行").arg(i);
    const QString tenLines = ten.join(u'\n');
    QTest::newRow("lines fill pages exactly") << tenLines << 5.0 << 0.0 << QList<int>{5, 5};
    // 0.01 px short of five lines, only four fit: a line goes on a page only if all of its height
    // fits, giving 4 + 4 + 2.
    QTest::newRow("a hair too short for five") << tenLines << 5.0 << -0.01 << QList<int>{4, 4, 2};
    QTest::newRow("fits one page") << QStringLiteral("甲\n乙\n丙") << 10.0 << 0.0 << QList<int>{3};
    // An empty document still has one block with one empty line, so it yields one page holding one
    // line.
    QTest::newRow("empty document is one page") << QString() << 10.0 << 0.0 << QList<int>{1};
    // Even when a page is shorter than one line, each page takes at least one line, so every line
    // is still printed.
    QTest::newRow("page shorter than a line") << QStringLiteral("甲\n乙\n丙") << 0.5 << 0.0 << QList<int>{1, 1, 1};
    // Wrapped lines of one paragraph are split between pages like separate lines.
    QTest::newRow("one wrapped paragraph") << QString(60, u'墨') << 2.0 << 0.0 << QList<int>{2, 2, 1};
}

void TestPrintEngine::paginate()
{
    QFETCH(QString, text);
    QFETCH(double, linesTall);
    QFETCH(double, nudge);
    QFETCH(QList<int>, linesPerPage);

    QTextDocument doc;
    // No document margin, so nothing but lines adds to the height being paginated.
    doc.setDocumentMargin(0);
    QFont font = doc.defaultFont();
    // A fixed pixel size makes every line the same height, the unit the rows measure pages in.
    font.setPixelSize(20);
    doc.setDefaultFont(font);
    doc.setPlainText(text);
    // Room for a dozen characters, so the long paragraph wraps into five lines.
    doc.setTextWidth(12.5 * 20);
    // Asking for the document size finishes the layout, so the block layouts have lines for
    // lineAt(0) and for layoutLineCount.
    doc.documentLayout()->documentSize();
    const qreal lineHeight = doc.begin().layout()->lineAt(0).height();

    // Page height in pixels, e.g. 5 lines tall with nudge −0.01 is five line heights less 0.01.
    const QList<printing::PageSlice> pages = printing::paginate(doc, linesTall * lineHeight + nudge);
    QList<int> counts;
    for (const printing::PageSlice &p : pages)
        counts << p.lines;
    QCOMPARE(counts, linesPerPage);
    // The page counts add up to all laid-out lines, so no line is dropped or printed twice.
    QCOMPARE(std::accumulate(counts.begin(), counts.end(), 0), layoutLineCount(doc));
    // The pages follow each other without gap or overlap, in the text and on the paper.
    QCOMPARE(pages.first().firstChar, 0);
    // characterCount includes the final paragraph separator, so the last page ends just before it.
    QCOMPARE(pages.last().endChar, doc.characterCount() - 1);
    for (qsizetype i = 0; i + 1 < pages.size(); ++i) {
        QCOMPARE(pages[i].endChar, pages[i + 1].firstChar);
        QCOMPARE(pages[i].bottom, pages[i + 1].top);
        // Every page but the last is checked to cover at least one character.
        QVERIFY(pages[i].firstChar < pages[i].endChar);
    }
}

QTEST_MAIN(TestPrintEngine)
#include "tst_printengine.moc"
