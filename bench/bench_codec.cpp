// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding throughput of the text codec on a 50 MB GBK novel, against glibc iconv on the same bytes
// (what `iconv -f GB18030 -t UTF-8` does), in MB/s.
#include "document/mtextutf.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <iconv.h>

namespace {

// Appends whole copies of the fixture until the result holds at least bytes, so it can run past
// that by up to one copy; a file that will not open gives an empty array.
QByteArray repeatedTo(const char *name, qsizetype bytes)
{
    QFile f(QStringLiteral(QUILLET_PERF "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray one = f.readAll();
    QByteArray out;
    // Room for the last copy's overshoot too, so no append reallocates.
    out.reserve(bytes + one.size());
    while (out.size() < bytes)
        out += one;
    return out;
}

const QByteArray &gbk50()
{
    // Built once on the first call and then shared, so each benchmark here reads the same
    // 52,428,800-byte target (50 << 20).
    static const QByteArray data = repeatedTo("hongloumeng.gbk.txt", 50 << 20);
    return data;
}

const QByteArray &utf8_50()
{
    static const QByteArray data = repeatedTo("hongloumeng.utf8.txt", 50 << 20);
    return data;
}

void BM_DecodeGb18030(benchmark::State &state)
{
    const QByteArray &in = gbk50();
    for (auto _ : state)
        benchmark::DoNotOptimize(document::decodeGb18030(in));
    state.SetBytesProcessed(state.iterations() * in.size());
}

// The full rule for files without a mark: the UTF-8 check fails early, then GB18030.
void BM_DecodeUnmarkedGbk(benchmark::State &state)
{
    const QByteArray &in = gbk50();
    for (auto _ : state)
        benchmark::DoNotOptimize(document::decodeUnmarked(in));
    state.SetBytesProcessed(state.iterations() * in.size());
}

void BM_DecodeUnmarkedUtf8(benchmark::State &state)
{
    const QByteArray &in = utf8_50();
    for (auto _ : state)
        benchmark::DoNotOptimize(document::decodeUnmarked(in));
    state.SetBytesProcessed(state.iterations() * in.size());
}

void BM_EncodeGb18030(benchmark::State &state)
{
    // Decoded before the loop, so only encoding is timed; bytes are counted on the GBK input,
    // which puts its rate on the same footing as decoding.
    const QString text = document::decodeGb18030(gbk50());
    for (auto _ : state)
        benchmark::DoNotOptimize(document::encodeGb18030(text));
    state.SetBytesProcessed(state.iterations() * gbk50().size());
}

void iconvTo(benchmark::State &state, const char *to)
{
    const QByteArray &in = gbk50();
    // One output buffer, twice the input's size, made once and reused by every pass.
    QByteArray out(in.size() * 2, Qt::Uninitialized);
    iconv_t cd = iconv_open(to, "GB18030");
    for (auto _ : state) {
        // An all-null call returns the converter to its initial state, so each pass starts alike.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // iconv advances these pointers and lowers the counts as it converts, so all four are set
        // afresh each pass; its interface takes non-const char pointers, hence the cast.
        char *src = const_cast<char *>(in.data());
        size_t left = size_t(in.size());
        char *dst = out.data();
        size_t room = size_t(out.size());
        iconv(cd, &src, &left, &dst, &room);
        benchmark::DoNotOptimize(dst);
    }
    iconv_close(cd);
    state.SetBytesProcessed(state.iterations() * in.size());
}

void BM_IconvGb18030ToUtf8(benchmark::State &state) { iconvTo(state, "UTF-8"); }
// UTF-16LE is the form a QString holds, so this is the iconv figure to set beside decodeGb18030.
void BM_IconvGb18030ToUtf16(benchmark::State &state) { iconvTo(state, "UTF-16LE"); }

} // namespace

BENCHMARK(BM_DecodeGb18030)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUnmarkedGbk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUnmarkedUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeGb18030)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvGb18030ToUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvGb18030ToUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
