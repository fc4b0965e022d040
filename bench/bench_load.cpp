// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a 20 MB GBK novel into the editing control: decode through the codec, then setText, and
// walking every display line of it. Reports milliseconds and the process's peak resident memory.
#include "widgetbenchmain.h"
#include "document/mtextutf.h"
#include "platform/displayline.h"
#include "platform/editorcontrol.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

QString novelPath()
{
    // Static directory and path: the file is written once per process and both benchmarks load it;
    // the directory lasts until the process exits.
    static QTemporaryDir dir;
    static const QString path = [] {
        QFile src(QStringLiteral(QUILLET_PERF "/hongloumeng.gbk.txt"));
        src.open(QIODevice::ReadOnly);
        const QByteArray one = src.readAll();
        QByteArray all;
        // Whole copies until at least 20 << 20, that is 20,971,520 bytes.
        while (all.size() < (20 << 20))
            all += one;
        const QString p = dir.filePath(QStringLiteral("novel20.txt"));
        QFile out(p);
        out.open(QIODevice::WriteOnly);
        out.write(all);
        return p;
    }();
    return path;
}

double peakMiB()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // ru_maxrss is in KiB on Linux, so one division by 1024 gives MiB; it is the peak of the whole
    // process, so it also covers what earlier benchmarks used.
    return ru.ru_maxrss / 1024.0;
}

void BM_LoadNovelIntoControl(benchmark::State &state)
{
    const QString path = novelPath();
    platform::EditorControl editor;
    editor.widget()->resize(900, 700);
    editor.widget()->show();
    for (auto _ : state) {
        // Declared inside the loop so every load starts from DetectKind.
        qint32 kind = document::DetectKind;
        editor.setText(document::readTextFile(path, kind));
        benchmark::DoNotOptimize(editor.textLength());
    }
    // Counted on the file's size on disk in GBK bytes, not on the decoded text.
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
    state.counters["peak_MiB"] = peakMiB();
}

void BM_WalkDisplayLines(benchmark::State &state)
{
    const QString path = novelPath();
    platform::EditorControl editor;
    editor.widget()->resize(900, 700);
    editor.widget()->show();
    qint32 kind = document::DetectKind;
    // Loaded once before the loop, so only the walk is timed.
    editor.setText(document::readTextFile(path, kind));
    for (auto _ : state) {
        qsizetype total = 0;
        const int n = editor.lineCount();
        // Reads each display line in turn and sums their lengths; the total goes to DoNotOptimize
        // so the reads are kept.
        for (int i = 0; i < n; ++i)
            total += platform::readDisplayLine(editor, i).size();
        benchmark::DoNotOptimize(total);
        state.counters["lines"] = n;
    }
    state.counters["peak_MiB"] = peakMiB();
}

} // namespace

// Three loads; the walk runs once.
BENCHMARK(BM_LoadNovelIntoControl)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WalkDisplayLines)->Unit(benchmark::kMillisecond)->Iterations(1);

QUILLET_WIDGET_BENCHMARK_MAIN()
