// SPDX-License-Identifier: GPL-3.0-or-later
// Reading mode on a 20 MB novel: the time to enter it (copy, wrap and count the lines) and the
// frames per second of the smooth scroll, offscreen, each frame one scroll step and one repaint.
// And the speech bar's start latency: from speaking a paragraph to its first word.
#include "app/reading/readerwindow.h"
#include "app/settings/settingsstore.h"
#include "app/shell/filepane.h"
#include "document/mtextutf.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "reading/speechvoice.h"
#include "widgetbenchmain.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

QString novel(qsizetype bytes)
{
    QFile src(QStringLiteral(QUILLET_PERF "/hongloumeng.gbk.txt"));
    src.open(QIODevice::ReadOnly);
    const QByteArray one = src.readAll();
    QByteArray all;
    while (all.size() < bytes)
        all += one;
    // Whole copies of the GBK fixture until at least bytes, decoded as GB18030 into one QString.
    return document::decodeGb18030(all);
}

// Members are destroyed in reverse order of declaration, so the directory outlives the settings
// and pane that use it.
struct ReaderBench {
    QTemporaryDir dir;
    std::unique_ptr<app::SettingsStore> settings;
    platform::ScriptedPrompter prompter;
    std::unique_ptr<app::FilePane> pane;
    ReaderBench()
    {
        // The environment is set before the store and pane are made, which is why those two are
        // held by unique_ptr and built here.
        qputenv("QUILLET_CONFIG_DIR", dir.path().toUtf8());
        qputenv("QUILLET_DATA_DIR", dir.path().toUtf8());
        settings = std::make_unique<app::SettingsStore>(dir.filePath(QStringLiteral("quillet.ini")));
        pane = std::make_unique<app::FilePane>(prompter);
    }
};

void BM_EnterReadingMode(benchmark::State &state)
{
    ReaderBench b;
    // Built once before the loop, so decoding is not timed.
    const app::Frmread::Source source{novel(20 << 20), QString()};
    for (auto _ : state) {
        // A new reader each pass, shown and its events processed; deleting it runs paused, so only
        // entering is timed.
        auto *r = new app::Frmread(*b.settings, b.prompter, *b.pane, source, nullptr);
        r->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(r->totalLines());
        state.PauseTiming();
        delete r;
        state.ResumeTiming();
    }
}

void BM_SmoothScrollFrame(benchmark::State &state)
{
    ReaderBench b;
    const app::Frmread::Source source{novel(20 << 20), QString()};
    // One reader for all frames, set up before timing starts.
    auto *r = new app::Frmread(*b.settings, b.prompter, *b.pane, source, nullptr);
    r->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        r->tick();
        // repaint paints at once rather than queueing, so each iteration is one scroll step and
        // one full frame.
        r->repaint();
    }
    // kIsRate divides the iteration count by elapsed time, giving frames per second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    delete r;
}

void BM_SpeechStartLatency(benchmark::State &state)
{
    const QString paragraph = QStringLiteral("满纸荒唐言，一把辛酸泪！都云作者痴，谁解其中味？此开卷第一回也。作者自云"
                                             "：因曾历过一番梦幻之后，故将真事隐去。");
    reading::SpeechVoice voice(reading::SpeechVoice::Output::Silent);
    for (auto _ : state) {
        QEventLoop loop;
        // The loop runs until the first word signal; afterwards the connection is dropped and
        // speech stopped, so the next pass starts clean.
        const auto c = QObject::connect(&voice, &reading::SpeechVoice::word, &loop, &QEventLoop::quit);
        voice.speak(paragraph);
        loop.exec();
        QObject::disconnect(c);
        voice.stop();
    }
}

} // namespace

// Wall-clock time rather than CPU time, so time spent waiting in the event loop is counted.
BENCHMARK(BM_EnterReadingMode)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_SmoothScrollFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpeechStartLatency)->Unit(benchmark::kMillisecond)->UseRealTime();

QUILLET_WIDGET_BENCHMARK_MAIN()
