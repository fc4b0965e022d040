// SPDX-License-Identifier: GPL-3.0-or-later
// Formatting a whole novel (the argument: megabytes of GBK text): select all, a font size, then a
// colour, each taken back by undo, to the first repaint. Counters give each part in milliseconds, and
// the plain-text load with the default look.
#include "widgetbenchmain.h"
#include "app/session/edithistory.h"
#include "platform/editorcontrol.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

QString novel(int megabytes)
{
    QFile src(QStringLiteral(QUILLET_PERF "/hongloumeng.utf8.txt"));
    src.open(QIODevice::ReadOnly);
    const QString one = QString::fromUtf8(src.readAll());
    QString all;
    while (all.size() * 2 < (qsizetype(megabytes) << 20)) // two bytes a character in GBK
        all += one;
    return all;
}

void paint(QWidget *w)
{
    QApplication::processEvents();
    benchmark::DoNotOptimize(w->grab());
}

double msSince(QElapsedTimer &t)
{
    const double ms = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    return ms;
}

void BM_WholeNovelSizeAndColour(benchmark::State &state)
{
    platform::EditorControl editor;
    editor.setPlainTextLook(Qt::black, 100);
    editor.widget()->resize(900, 700);
    editor.widget()->show();
    app::EditHistory history(editor);
    const QString text = novel(int(state.range(0)));
    double loadMs = 0, selectMs = 0, sizeMs = 0, colourMs = 0, undoMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        editor.setText(text);
        paint(editor.widget());
        loadMs += msSince(t);
        history.reset();
        history.setRecording(true);
        t.restart();
        editor.selectAll(); // as Ctrl+A does
        paint(editor.widget());
        selectMs += msSince(t);
        editor.setSelFontSize(16);
        paint(editor.widget());
        sizeMs += msSince(t);
        editor.setSelColor(QColor(200, 0, 0));
        paint(editor.widget());
        colourMs += msSince(t);
        history.undo();
        history.undo();
        paint(editor.widget());
        undoMs += msSince(t);
    }
    const double n = double(state.iterations());
    state.counters["load_ms"] = loadMs / n;
    state.counters["select_all_ms"] = selectMs / n;
    state.counters["size_ms"] = sizeMs / n;
    state.counters["colour_ms"] = colourMs / n;
    state.counters["undo_both_ms"] = undoMs / n;
}
BENCHMARK(BM_WholeNovelSizeAndColour)->Arg(2)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

QUILLET_WIDGET_BENCHMARK_MAIN();
