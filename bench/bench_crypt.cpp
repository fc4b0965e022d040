// SPDX-License-Identifier: GPL-3.0-or-later
// Encrypted files of a 20 MB GBK novel. The sealed format derives its key with Argon2id at
// files::kKeyCost (3 passes over 128 MiB), which is set so that one open — the derivation, checking
// and decrypting 20 MB — takes about half a second on the two-core machine it was tuned on; the
// derivation alone is timed too, since that is what each password guess costs. The number format is
// timed beside it: far slower on a novel, for no protection.
#include "document/mtextutf.h"
#include "files/crypt.h"
#include "files/sealed.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

const QString kPassword = QStringLiteral("墨舟 日记 2024");

const QByteArray &novel()
{
    static const QByteArray bytes = [] {
        QFile src(QStringLiteral(QUILLET_PERF "/hongloumeng.gbk.txt"));
        src.open(QIODevice::ReadOnly);
        const QByteArray one = src.readAll();
        QByteArray all;
        while (all.size() < (20 << 20))
            all += one;
        return all;
    }();
    return bytes;
}

std::string costLabel()
{
    return "Argon2id " + std::to_string(files::kKeyCost.passes) + " passes, " + std::to_string(files::kKeyCost.memoryKiB / 1024)
           + " MiB";
}

void BM_DeriveKey(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(files::SealKey::derive(kPassword));
    state.SetLabel(costLabel());
}

// Saving encrypted: the key, then sealing the novel's bytes.
void BM_EncryptNovel(benchmark::State &state)
{
    const QByteArray &plain = novel();
    for (auto _ : state) {
        const std::optional<files::SealKey> key = files::SealKey::derive(kPassword);
        benchmark::DoNotOptimize(files::seal(plain, *key));
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
    state.SetLabel(costLabel());
}

// Saving again: the document keeps the key, so only sealing is paid.
void BM_ResealNovel(benchmark::State &state)
{
    const QByteArray &plain = novel();
    const std::optional<files::SealKey> key = files::SealKey::derive(kPassword);
    for (auto _ : state)
        benchmark::DoNotOptimize(files::seal(plain, *key));
    state.SetBytesProcessed(state.iterations() * plain.size());
}

// Opening: deriving the key from the file's salt and cost, checking and decrypting.
void BM_DecryptNovel(benchmark::State &state)
{
    const QByteArray &plain = novel();
    const QByteArray file = files::seal(plain, *files::SealKey::derive(kPassword));
    for (auto _ : state) {
        std::optional<files::Unsealed> opened = files::unseal(file, kPassword);
        if (!opened || opened->bytes.size() != plain.size())
            state.SkipWithError("the novel did not open");
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
    state.SetLabel(costLabel());
}

// The same open with a wrong password: refused after the same derivation.
void BM_RefuseWrongPassword(benchmark::State &state)
{
    const QByteArray file = files::seal(novel(), *files::SealKey::derive(kPassword));
    for (auto _ : state) {
        if (files::unseal(file, QStringLiteral("墨舟 日记 2025")))
            state.SkipWithError("a wrong password opened the novel");
    }
    state.SetLabel(costLabel());
}

void BM_LegacyEncryptNovel(benchmark::State &state)
{
    const QString text = document::decodeGb18030(novel());
    for (auto _ : state)
        benchmark::DoNotOptimize(files::encryptText(text, 1234));
    state.SetBytesProcessed(state.iterations() * novel().size());
}

void BM_LegacyDecryptNovel(benchmark::State &state)
{
    const QByteArray file = files::encryptText(document::decodeGb18030(novel()), 1234).bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(files::decryptBytes(file, 1234));
    state.SetBytesProcessed(state.iterations() * novel().size());
}

} // namespace

BENCHMARK(BM_DeriveKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptNovel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResealNovel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptNovel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseWrongPassword)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyEncryptNovel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyDecryptNovel)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
