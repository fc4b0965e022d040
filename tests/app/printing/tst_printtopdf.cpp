// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through the command line, read back with pdftotext: pages, page numbers and every line
// exactly once.
#include "app/printing/printtopdf.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestPrintToPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pages_data();
    void pages();
    void paragraphAcrossPages();
    void pageNumberInTopMargin();
    void rtfDocument();
    void failures_data();
    void failures();

private:
    // The text of each page of a PDF.
    static QStringList pdfPages(const QString &pdf);
    QTemporaryDir m_dir;
};

void TestPrintToPdf::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils) is needed");
    // The user's settings are a folder of the test's own; the font size decides how many lines fit.
    qputenv("QUILLET_CONFIG_DIR", m_dir.path().toUtf8());
    qputenv("QUILLET_DATA_DIR", m_dir.filePath(QStringLiteral("data")).toUtf8());
    QFile ini(m_dir.filePath(QStringLiteral("quillet.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[setting]\r\nfontsize=20\r\n");
}

QStringList TestPrintToPdf::pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed>")};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast(); // after the last page's form feed
    return pages;
}

void TestPrintToPdf::pages_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pageCount"); // 0: more than three
    // At 20 pt a page of A4 within 2.5 cm margins holds between 20 and 30 lines.
    QTest::newRow("one page") << 3 << 1;
    QTest::newRow("three pages") << 60 << 3;
    QTest::newRow("empty document") << 0 << 1;
    QTest::newRow("many pages") << 400 << 0;
}

void TestPrintToPdf::pages()
{
    QFETCH(int, lines);
    QFETCH(int, pageCount);
    QStringList text;
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("L%1 墨舟笔记的第%1行").arg(i, 4, 10, QLatin1Char('0'));
    const QString file = m_dir.filePath(QStringLiteral("doc.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.join(QStringLiteral("\r\n")).toUtf8());
    f.close();
    const QString pdf = m_dir.filePath(QStringLiteral("doc.pdf"));
    QBuffer err;
    err.open(QIODevice::WriteOnly);

    QCOMPARE(app::printFileToPdf({pdf, file}, err), 0);
    QCOMPARE(err.data(), QByteArray());
    const QStringList pages = pdfPages(pdf);
    if (pageCount > 0)
        QCOMPARE(pages.size(), pageCount);
    else
        QVERIFY(pages.size() > 3);

    // No number on the first page; every later page starts with its own.
    QVERIFY2(!pages.first().trimmed().startsWith(u'1'), qPrintable(pages.first().left(40)));
    for (qsizetype k = 1; k < pages.size(); ++k) {
        const QString first = pages[k].trimmed().section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
        QCOMPARE(first, QString::number(k + 1));
    }
    // Every line is printed once: none lost at a page's foot, none repeated at the next page's head.
    const QString all = pages.join(u'\n');
    for (int i = 1; i <= lines; ++i) {
        const QString marker = QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0'));
        QVERIFY2(all.count(marker) == 1,
                 qPrintable(marker + QStringLiteral(" printed %1 times").arg(all.count(marker))));
    }
}

// A paragraph that runs over several pages: every wrapped line is printed once, none repeated at the
// head of the next page.
void TestPrintToPdf::paragraphAcrossPages()
{
    QString text;
    for (int i = 1; i <= 600; ++i)
        text += QStringLiteral("〔%1〕墨舟笔记").arg(i, 4, 10, QLatin1Char('0'));
    const QString file = m_dir.filePath(QStringLiteral("paragraph.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    const QString pdf = m_dir.filePath(QStringLiteral("paragraph.pdf"));
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    QCOMPARE(app::printFileToPdf({pdf, file}, err), 0);
    const QStringList pages = pdfPages(pdf);
    QVERIFY(pages.size() > 2);
    // A wrapped line may cut a marker anywhere, so the pages are joined without their numbers.
    QString all;
    for (qsizetype k = 0; k < pages.size(); ++k) {
        QString page = pages[k].trimmed();
        if (k > 0) {
            QVERIFY(page.startsWith(QString::number(k + 1)));
            page.remove(0, QString::number(k + 1).size());
        }
        all += page;
    }
    all.remove(QRegularExpression(QStringLiteral("\\s")));
    for (int i = 1; i <= 600; ++i) {
        const QString marker = QStringLiteral("〔%1〕").arg(i, 4, 10, QLatin1Char('0'));
        QVERIFY2(all.count(marker) == 1, qPrintable(marker + QStringLiteral(" printed %1 times").arg(all.count(marker))));
    }
}

// Page numbers sit in the top margin over the text's left edge, not in the paper's corner.
void TestPrintToPdf::pageNumberInTopMargin()
{
    QStringList text;
    for (int i = 1; i <= 60; ++i)
        text << QStringLiteral("第%1行").arg(i);
    const QString file = m_dir.filePath(QStringLiteral("numbers.txt"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.join(QStringLiteral("\n")).toUtf8());
    f.close();
    const QString pdf = m_dir.filePath(QStringLiteral("numbers.pdf"));
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    QCOMPARE(app::printFileToPdf({pdf, file}, err), 0);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
    // The second page's first word is its number; the margins are 2.5 cm (70.9 pt).
    const qsizetype second = boxes.indexOf(QStringLiteral("<page"), boxes.indexOf(QStringLiteral("<page")) + 1);
    QVERIFY(second > 0);
    static const QRegularExpression word(QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re"));
    const QRegularExpressionMatch m = word.match(boxes, second);
    QVERIFY(m.hasMatch());
    QCOMPARE(m.captured(4), QStringLiteral("2"));
    QVERIFY2(qAbs(m.captured(1).toDouble() - 70.87) < 1.5, qPrintable(m.captured(1)));
    QVERIFY2(m.captured(2).toDouble() > 5 && m.captured(3).toDouble() < 70.87, qPrintable(m.captured(0)));
}

void TestPrintToPdf::rtfDocument()
{
    const QString pdf = m_dir.filePath(QStringLiteral("rtf.pdf"));
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    QCOMPARE(
        app::printFileToPdf({pdf, QStringLiteral(QUILLET_FIXTURES "/rtf/textedit_zh-gbk_striprtf-issue_28.rtf")}, err),
        0);
    const QString all = pdfPages(pdf).join(u'\n');
    QCOMPARE(all.count(QStringLiteral("201-003-00155")), 1);
    QCOMPARE(all.count(QStringLiteral("022-021-00768")), 1);
}

void TestPrintToPdf::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");
    QTest::newRow("missing file") << QStringList{QStringLiteral("out.pdf"), QStringLiteral("no-such-file.txt")} << 1
                                  << QStringLiteral("no-such-file.txt");
    QTest::newRow("a folder as file") << QStringList{QStringLiteral("out.pdf"), QStringLiteral(".")} << 1
                                      << QStringLiteral("无法打开");
    QTest::newRow("output folder missing")
        << QStringList{QStringLiteral("no-such-folder/out.pdf"), QStringLiteral("doc.txt")} << 1
        << QStringLiteral("无法写入");
    QTest::newRow("file not named") << QStringList{QStringLiteral("out.pdf")} << 2 << QStringLiteral("用法：quillet --print-to-pdf");
}

void TestPrintToPdf::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, says);
    QFile doc(m_dir.filePath(QStringLiteral("doc.txt")));
    QVERIFY(doc.open(QIODevice::WriteOnly));
    doc.write("text");
    doc.close();
    QDir::setCurrent(m_dir.path());
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    QCOMPARE(app::printFileToPdf(args, err), status);
    QVERIFY2(QString::fromUtf8(err.data()).contains(says), err.data().constData());
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("out.pdf"))));
}

QTEST_MAIN(TestPrintToPdf)
#include "tst_printtopdf.moc"
