// SPDX-License-Identifier: GPL-3.0-or-later
// The document spine on large texts: the edit history's memory after 10,000 single-character edits
// in a 10 MB document and the time of one undo there; and opening a 20 MB GBK novel as the document
// up to the first painted page.
#include "widgetbenchmain.h"
#include "app/session/edithistory.h"
#include "app/shell/mainwindow.h"
#include "app/settings/settingsstore.h"
#include "document/mtextutf.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

// Whole copies of the fixture until at least size bytes, so the result can run past size by up to
// one copy.
QByteArray novelBytes(qsizetype size)
{
    QFile src(QStringLiteral(QUILLET_PERF "/hongloumeng.gbk.txt"));
    src.open(QIODevice::ReadOnly);
    const QByteArray one = src.readAll();
    QByteArray all;
    while (all.size() < size)
        all += one;
    return all;
}

// Everything but the one undo runs with timing paused: loading the text, clearing the history and
// the 10,000 edits.
void BM_UndoHistoryAfterTenThousandEdits(benchmark::State &state)
{
    platform::EditorControl editor;
    editor.widget()->resize(900, 700);
    app::EditHistory history(editor);
    const QString text = document::decodeGb18030(novelBytes(10 << 20));
    for (auto _ : state) {
        state.PauseTiming();
        editor.setText(text);
        history.reset();
        history.setRecording(true);
        const int length = editor.textLength();
        for (int i = 0; i < 10000; ++i) {
            // Position i times 7919 taken modulo the length, computed in 64 bits: i = 1 gives
            // 7919, i = 2 gives 15838, each kept below the length read before the edits.
            editor.setSelStart(int((qint64(i) * 7919) % length));
            editor.setSelText(QStringLiteral("字"));
        }
        // Set while timing is paused, from the bytes of text the history holds.
        state.counters["history_KiB"] = history.history().textBytes() / 1024.0;
        state.ResumeTiming();
        history.undo();
    }
}

void BM_OpenNovelToFirstPaint(benchmark::State &state)
{
    QTemporaryDir dir;
    // Both set before the settings store and the window are made, pointing at this temporary
    // directory.
    qputenv("QUILLET_CONFIG_DIR", dir.path().toUtf8());
    qputenv("QUILLET_DATA_DIR", dir.path().toUtf8());
    const QString path = dir.filePath(QStringLiteral("novel.txt"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    // 20 << 20 is 20,971,520 bytes of the repeated GBK novel.
    out.write(novelBytes(20 << 20));
    out.close();
    app::SettingsStore settings(dir.filePath(QStringLiteral("quillet.ini")));
    platform::ScriptedPrompter prompter;
    app::Frmmain window(settings, prompter);
    window.startUp({});
    window.resize(1000, 760);
    window.show();
    // Arg 0 times openFile alone; Arg 1 adds grabbing the window, which paints it.
    const bool paint = state.range(0) != 0;
    for (auto _ : state) {
        // Each iteration opens the same file again in the one window.
        window.openFile(path);
        if (paint)
            benchmark::DoNotOptimize(window.grab()); // paints the first page
    }
}

} // namespace

BENCHMARK(BM_UndoHistoryAfterTenThousandEdits)->Unit(benchmark::kMillisecond)->Iterations(1);
// Three iterations each, without and with the paint.
BENCHMARK(BM_OpenNovelToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1);

QUILLET_WIDGET_BENCHMARK_MAIN()
