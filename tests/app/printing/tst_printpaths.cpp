// SPDX-License-Identifier: GPL-3.0-or-later
// The window's printing and the command line's print a document alike: the same font, the same
// pages, each starting with the same line.
#include "app/printing/previewwindow.h"
#include "app/printing/printingcommands.h"
#include "app/printing/printtopdf.h"
#include "platform/chinesefonts.h"
#include "printing/printengine.h"

#include "windowsession.h"

#include <QApplication>
#include <QBuffer>
#include <QPageSetupDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestPrintPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The program gives 宋体 and the other Chinese names their installed fonts before either path starts.
    void initTestCase() { platform::substituteChineseFonts(); }
    void samePages_data();
    void samePages();
};

namespace {

// The first line of each page of a PDF, the page number over the text left out.
QStringList pdfFirstLines(const QString &pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {u"<pdftotext failed>"_s};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QStringList firsts;
    for (qsizetype k = 0; k < pages.size(); ++k) {
        QStringList lines = pages[k].split(u'\n', Qt::SkipEmptyParts);
        if (k > 0 && !lines.isEmpty() && lines.first().trimmed() == QString::number(k + 1))
            lines.removeFirst();
        firsts << (lines.isEmpty() ? QString() : lines.first().trimmed());
    }
    return firsts;
}

} // namespace

void TestPrintPaths::samePages_data()
{
    QTest::addColumn<QString>("fontName"); // the stored 默认显示字体; empty: none stored
    QTest::addColumn<QString>("fontSize");
    QTest::newRow("nothing stored: 宋体") << QString() << QString();
    QTest::newRow("a size stored, no family") << QString() << u"16"_s;
    QTest::newRow("黑体 at 14 pt") << u"黑体"_s << u"14"_s;
}

void TestPrintPaths::samePages()
{
    QFETCH(QString, fontName);
    QFETCH(QString, fontSize);
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QList<std::pair<QString, QString>> presets;
    if (!fontName.isEmpty())
        presets.append({u"fontname"_s, fontName});
    if (!fontSize.isEmpty())
        presets.append({u"fontsize"_s, fontSize});
    test::WindowSession s(presets);
    static const app::FeatureFactory kFamily[] = {app::makePrintingCommands};
    s.features = kFamily;
    s.start();

    // Lines of Latin and Han of many lengths: a font with other widths wraps them elsewhere.
    QStringList text;
    for (int i = 1; i <= 160; ++i)
        text << u"%1 Quillet 墨舟笔记 %2"_s.arg(i, 3, 10, QLatin1Char('0'))
                    .arg(QString(i % 37, u'字') + QString(i % 23, u'x'));
    const QString file = s.write(u"doc.txt"_s, text.join(u"\r\n"_s).toUtf8());

    // The window: the file opened as the user opens it, and the print preview's pages, laid out as
    // printing lays them out, page setup answered with its defaults.
    QVERIFY(s.window->openFile(file));
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<QPageSetupDialog *>(w); d && d->isVisible())
                d->accept();
        }
    });
    s.trigger(u"mnfprint_2"_s);
    app::FrmPreview *preview = nullptr;
    for (app::FrmPreview *w : s.window->findChildren<app::FrmPreview *>()) {
        if (w->isVisible())
            preview = w;
    }
    QVERIFY(preview);
    const QString shown = s.editor().widget()->document()->toRawText();
    QStringList windowFirsts;
    for (const printing::PageSlice &page : preview->layout().pages())
        windowFirsts << shown.mid(page.firstChar, 60);
    preview->close();

    // The command line, with the same settings.
    const QString pdf = s.dir.filePath(u"doc.pdf"_s);
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    QCOMPARE(app::printFileToPdf({pdf, file}, err), 0);
    const QStringList cliFirsts = pdfFirstLines(pdf);

    QCOMPARE(cliFirsts.size(), windowFirsts.size());
    QVERIFY(cliFirsts.size() > 2);
    for (qsizetype k = 0; k < cliFirsts.size(); ++k) {
        QVERIFY2(
            !cliFirsts[k].isEmpty() && windowFirsts[k].startsWith(cliFirsts[k]),
            qPrintable(u"page %1: window \"%2\", command line \"%3\""_s.arg(k + 1).arg(windowFirsts[k], cliFirsts[k])));
    }
}

QTEST_MAIN(TestPrintPaths)
#include "tst_printpaths.moc"
