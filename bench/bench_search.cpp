// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing on whole novels: replace-all of a two-character word in 50 MB of Chinese text (letter case
// ignored, as the find window does by default, and exact), beside GNU sed on the same bytes in the same
// run; and a list of 200 pairs applied to 10 MB. Figures are MB/s of UTF-8 text.
//
// The sed figure is what this shell command takes on the 50 MB file the benchmark writes:
//   time sed 's/宝玉/宝二爷/g' novel50.txt > /dev/null
#include "search/batchreplace.h"
#include "search/find.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kWord = QStringLiteral("宝玉");
const QString kReplacement = QStringLiteral("宝二爷");

// The novel repeated up to size bytes of UTF-8.
QByteArray novelBytes(qsizetype size)
{
    QFile src(QStringLiteral(QUILLET_PERF "/hongloumeng.utf8.txt"));
    src.open(QIODevice::ReadOnly);
    const QByteArray one = src.readAll();
    QByteArray all;
    all.reserve(size + one.size());
    while (all.size() < size)
        all += one;
    return all;
}

void replaceAll(benchmark::State &state, Qt::CaseSensitivity cs)
{
    const QByteArray bytes = novelBytes(50 << 20);
    const QString text = QString::fromUtf8(bytes);
    qsizetype count = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(search::replaceAll(text, kWord, kReplacement, cs, &count));
    state.counters["replaced"] = double(count);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_ReplaceAllIgnoringCase(benchmark::State &state)
{
    replaceAll(state, Qt::CaseInsensitive);
}

void BM_ReplaceAllExact(benchmark::State &state)
{
    replaceAll(state, Qt::CaseSensitive);
}

void BM_SedReplaceAll(benchmark::State &state)
{
    const QString sed = QStandardPaths::findExecutable(QStringLiteral("sed"));
    if (sed.isEmpty()) {
        state.SkipWithError("sed is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("novel50.txt"));
    const QByteArray bytes = novelBytes(50 << 20);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    out.close();
    const QStringList args{QStringLiteral("s/%1/%2/g").arg(kWord, kReplacement), path};
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(sed, args);
        p.waitForFinished(-1);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// 200 pairs of two-character words taken from the text itself, each replaced by its reverse, so
// later pairs also meet what earlier ones made.
void BM_BatchReplace200Pairs(benchmark::State &state)
{
    const QByteArray bytes = novelBytes(10 << 20);
    const QString text = QString::fromUtf8(bytes);
    QStringList entries;
    QSet<QString> seen;
    for (qsizetype i = 0; entries.size() < 200 && i + 2 < text.size(); i += 997) {
        const QString word = text.mid(i, 2);
        if (word[0].script() != QChar::Script_Han || word[1].script() != QChar::Script_Han || seen.contains(word))
            continue;
        seen.insert(word);
        entries.append(search::pairEntry(word, QString(word[1]) + word[0]));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(search::applyEntries(text, entries));
    state.counters["pairs"] = double(entries.size());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_ReplaceAllIgnoringCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SedReplaceAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchReplace200Pairs)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
