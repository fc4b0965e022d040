// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the web page tools on large input, in MB/s: a 40 MB page (the article fixture repeated)
// to text, the same text made a page, and a long percent-encoded address decoded.
#include "web/htmltext.h"
#include "web/percent.h"
#include "web/textpage.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

const QString &page()
{
    static const QString text = [] {
        QFile f(QStringLiteral(QUILLET_FIXTURES "/html/utf8_nbsp_bbc-chinese_newspaper-chinese_article.html"));
        f.open(QIODevice::ReadOnly);
        const QByteArray one = f.readAll();
        QByteArray all;
        while (all.size() < (40 << 20))
            all += one;
        return QString::fromUtf8(all);
    }();
    return text;
}

void pageToText(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(web::htmlToText(page(), [](int) {}));
    state.SetBytesProcessed(state.iterations() * page().size() * 2);
}
BENCHMARK(pageToText)->Unit(benchmark::kMillisecond);

void textToPage(benchmark::State &state)
{
    static const QString text = web::htmlToText(page());
    for (auto _ : state)
        benchmark::DoNotOptimize(web::textToPage(text, {}));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(textToPage)->Unit(benchmark::kMillisecond);

void percentDecode(benchmark::State &state)
{
    static const QString encoded = QStringLiteral("%D6%D0%CE%C4%41%42c").repeated(1 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(web::percentDecode(encoded));
    state.SetBytesProcessed(state.iterations() * encoded.size() * 2);
}
BENCHMARK(percentDecode)->Unit(benchmark::kMillisecond);

// About 10 MB of nothing but escapes, counted as the file's bytes (one a character): GBK pairs, and
// UTF-8 sequences, which take the other reading.
void percentDecodeEscapes(benchmark::State &state)
{
    static const QString gbk = QStringLiteral("%D6%D0%CE%C4%BA%BA%D7%D6").repeated(10 << 17);
    static const QString utf8 = QStringLiteral("%E4%B8%AD%E6%96%87").repeated(10 << 17);
    const QString &encoded = state.range(0) ? utf8 : gbk;
    for (auto _ : state)
        benchmark::DoNotOptimize(web::percentDecode(encoded));
    state.SetBytesProcessed(state.iterations() * encoded.size());
    state.SetLabel(state.range(0) ? "UTF-8" : "GBK");
}
BENCHMARK(percentDecodeEscapes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
