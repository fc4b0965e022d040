// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the text commands on a 50 MB Chinese text, in MB/s of UTF-8 input. The same commands
// as whole quillet-text runs, beside sed and opencc on the same file, are timed by
// bench/compare_textops.sh.
#include "textops/cleanup.h"
#include "textops/convert.h"
#include "textops/reflow.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// Builds the 50 MB text once, on first call, and every benchmark below shares it: the fixture is
// appended whole until the bytes reach 50 << 20 (52,428,800), so the total can pass that by up to
// one copy of the file.
const QString &novel()
{
    static const QString text = [] {
        QFile f(QStringLiteral(QUILLET_PERF "/hongloumeng.utf8.txt"));
        f.open(QIODevice::ReadOnly);
        const QByteArray one = f.readAll();
        QByteArray all;
        while (all.size() < (50 << 20))
            all += one;
        return QString::fromUtf8(all);
    }();
    return text;
}

// The UTF-8 size of the shared text is measured once and cached, so throughput is counted in bytes
// of UTF-8 input, and the encoding is not repeated for each benchmark.
qint64 novelBytes()
{
    static const qint64 n = novel().toUtf8().size();
    return n;
}

// Times op on the same shared text each iteration; DoNotOptimize keeps its result from being
// discarded, and bytes times iterations gives MB/s.
template<typename Op>
void run(benchmark::State &state, Op op)
{
    const QString &text = novel();
    for (auto _ : state)
        benchmark::DoNotOptimize(op(text));
    state.SetBytesProcessed(state.iterations() * novelBytes());
}

void BM_DeleteBlankLines(benchmark::State &s) { run(s, textops::removeBlankLines); }
void BM_TrimTrailing(benchmark::State &s) { run(s, textops::trimLineEnds); }
void BM_DeleteInnerSpaces(benchmark::State &s) { run(s, textops::removeInnerSpaces); }
void BM_ReflowSmart(benchmark::State &s) { run(s, textops::smartReflow); }
void BM_ReflowPunct(benchmark::State &s)
{
    // reflowByEndMarks takes the end marks as a second argument, so the lambda gives it the
    // one-argument shape run calls.
    run(s, [](const QString &t) { return textops::reflowByEndMarks(t, textops::defaultEndMarks()); });
}
void BM_ToFullWidth(benchmark::State &s) { run(s, textops::toFullWidth); }
void BM_SimplifiedToTraditional(benchmark::State &s) { run(s, textops::toTraditional); }

} // namespace

BENCHMARK(BM_DeleteBlankLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimTrailing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteInnerSpaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReflowSmart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReflowPunct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToFullWidth)->Unit(benchmark::kMillisecond);
// Fixed at one timed pass instead of the count the library would choose.
BENCHMARK(BM_SimplifiedToTraditional)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
