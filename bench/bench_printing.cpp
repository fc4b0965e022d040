// SPDX-License-Identifier: GPL-3.0-or-later
// Laying a long Chinese document out into printed pages, as the preview and every print job do, and
// drawing one preview page.
#include "printing/printengine.h"

#include "widgetbenchmain.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

// The chapter repeated to about size bytes of UTF-8.
QTextDocument &document(qint64 size)
{
    // One document per size, kept for the process, so the layout is timed on a document that is
    // built only once.
    static std::map<qint64, std::unique_ptr<QTextDocument>> docs;
    auto &doc = docs[size];
    if (!doc) {
        QFile f(QStringLiteral(QUILLET_PERF "/hongloumeng.utf8.txt"));
        f.open(QIODevice::ReadOnly);
        // The first MiB of the corpus is the unit repeated; left(size) then cuts the result to
        // size bytes.
        const QByteArray one = f.read(1 << 20);
        QByteArray all;
        while (all.size() < size)
            all += one;
        doc = std::make_unique<QTextDocument>();
        doc->setPlainText(QString::fromUtf8(all.left(size)));
    }
    return *doc;
}

QPrinter &pdfPrinter()
{
    static QTemporaryDir dir;
    // One static printer; the calls below set it up again on each call, to the same PDF output.
    static QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("bench.pdf")));
    printer.setFullPage(true);
    return printer;
}

void BM_PrintLayout(benchmark::State &state)
{
    QTextDocument &doc = document(state.range(0));
    int pages = 0;
    for (auto _ : state) {
        // Built inside the loop, so each iteration lays the whole document out afresh.
        const printing::PrintLayout layout(doc, pdfPrinter(), printing::defaultMargins());
        pages = layout.pageCount();
    }
    state.counters["pages"] = pages;
    // Counted on the UTF-8 size asked for.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_PreviewPage(benchmark::State &state)
{
    const printing::PrintLayout layout(document(1 << 20), pdfPrinter(), printing::defaultMargins());
    // The middle page at scale 96 / dpi, the size on screen: at 1200 dpi the factor is 0.08.
    for (auto _ : state)
        benchmark::DoNotOptimize(layout.pageImage(layout.pageCount() / 2, 96.0 / layout.dpi()));
}

} // namespace

// 262,144 and 4,194,304 bytes of text.
BENCHMARK(BM_PrintLayout)->Arg(256 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewPage)->Unit(benchmark::kMillisecond);

QUILLET_WIDGET_BENCHMARK_MAIN()
