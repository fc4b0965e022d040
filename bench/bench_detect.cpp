// SPDX-License-Identifier: GPL-3.0-or-later
// What reading a Chinese file without a mark costs now that GB18030 and Big5 are weighed against each
// other: the choice alone, and the whole decoding of a novel-sized GBK and Big5 file.
#include "document/chinesedetect.h"
#include "document/textfile.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// Appends whole copies until at least bytes; the isEmpty test makes an empty file end the loop
// with an empty result instead of never finishing, and an unreadable file also gives an empty
// array.
QByteArray repeatedTo(const QString &path, qsizetype bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray one = f.readAll();
    QByteArray out;
    out.reserve(bytes + one.size());
    while (!one.isEmpty() && out.size() < bytes)
        out += one;
    return out;
}

const QByteArray &gbkNovel()
{
    // 2,500,000 bytes, built on the first call and shared by the detect and decode runs.
    static const QByteArray data = repeatedTo(QStringLiteral(QUILLET_PERF "/hongloumeng.gbk.txt"), 2500000);
    return data;
}

const QByteArray &big5Novel()
{
    // The Big5 side repeats a one-chapter fixture up to the same size.
    static const QByteArray data = repeatedTo(QStringLiteral(QUILLET_FIXTURES "/text/hongloumeng-ch01.big5.txt"),
                                              2500000);
    return data;
}

void BM_DetectGbk(benchmark::State &state)
{
    // The choice alone; the decodeText runs below time the whole decoding of the same bytes.
    for (auto _ : state)
        benchmark::DoNotOptimize(document::detectChineseEncoding(gbkNovel()));
}

void BM_DetectBig5(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(document::detectChineseEncoding(big5Novel()));
}

void BM_DecodeTextGbk(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(document::decodeText(gbkNovel()));
    // Counting the input bytes lets the decode runs report a rate.
    state.SetBytesProcessed(state.iterations() * gbkNovel().size());
}

void BM_DecodeTextBig5(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(document::decodeText(big5Novel()));
    state.SetBytesProcessed(state.iterations() * big5Novel().size());
}

} // namespace

BENCHMARK(BM_DetectGbk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectBig5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTextGbk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTextBig5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
