// SPDX-License-Identifier: GPL-3.0-or-later
// A big novel in the editor as a reader uses it: open it (decode, set, first paint), jump to its end
// and back, drag the scroll bar to the middle, type in the middle, then idle. Each step is reported in
// milliseconds up to its repaint (paint_ms: a repaint alone, so a key's own work is key_ms less that),
// with the memory resident after opening and after idling as a multiple of the file's size. Args: the
// novel's size in MB of GBK, and 1 for its lines ending in CR LF or 0 for no line break at all (a
// text copied from a web page).
#include "widgetbenchmain.h"
#include "document/mtextutf.h"
#include "platform/editorcontrol.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>

namespace {

QString novelPath(int megabytes, bool lines)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("novel%1%2.txt").arg(megabytes).arg(lines ? "" : "-oneline"));
    if (QFile::exists(path))
        return path;
    QFile src(QStringLiteral(QUILLET_PERF "/hongloumeng.gbk.txt"));
    src.open(QIODevice::ReadOnly);
    QByteArray one = src.readAll();
    one.replace("\r\n", "\n").replace("\n", lines ? "\r\n" : "");
    QByteArray all;
    while (all.size() < qsizetype(megabytes) << 20)
        all += one;
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(all);
    return path;
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// Milliseconds until the view has painted after f.
template<typename F>
double painted(QTextEdit *edit, F f)
{
    QElapsedTimer t;
    t.start();
    f();
    QApplication::processEvents();
    benchmark::DoNotOptimize(edit->viewport()->grab());
    return double(t.nsecsElapsed()) / 1e6;
}

void key(QWidget *w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(w, &release);
}

void BM_BigNovelView(benchmark::State &state)
{
    const QString path = novelPath(int(state.range(0)), state.range(1) != 0);
    const double fileMiB = double(QFile(path).size()) / (1 << 20);
    for (auto _ : state) {
        platform::EditorControl editor;
        QTextEdit *edit = editor.widget();
        edit->resize(900, 700);
        edit->show();
        QApplication::processEvents();
        double readMs = 0;
        double setMs = 0;
        const double openMs = painted(edit, [&] {
            QElapsedTimer step;
            step.start();
            qint32 kind = document::DetectKind;
            const QString text = document::readTextFile(path, kind);
            readMs = double(step.nsecsElapsed()) / 1e6;
            editor.setText(text);
            setMs = double(step.nsecsElapsed()) / 1e6 - readMs;
        });
        const double openMiB = residentMiB();
        const double endMs = painted(edit, [&] { key(edit, Qt::Key_End, Qt::ControlModifier); });
        const double homeMs = painted(edit, [&] { key(edit, Qt::Key_Home, Qt::ControlModifier); });
        QScrollBar *bar = edit->verticalScrollBar();
        const double dragMs = painted(edit, [&] { bar->setValue(bar->maximum() / 2); });
        editor.setSelStart(editor.textLength() / 2);
        painted(edit, [] {});
        // What a repaint of the view alone costs, so the keys' own work can be told from it.
        double paintMs = 0;
        for (int i = 0; i < 5; ++i)
            paintMs += painted(edit, [] {}) / 5;
        double typeMs = 0;
        double worstKeyMs = 0;
        constexpr int kKeys = 20;
        for (int i = 0; i < kKeys; ++i) {
            const double ms = painted(edit, [&] { key(edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); });
            typeMs += ms;
            worstKeyMs = std::max(worstKeyMs, ms);
        }
        // Idling: the layout may measure in the background, but must not grow with the text.
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        state.counters["open_ms"] = openMs;
        // Of which reading and decoding the file, and making the document from the text.
        state.counters["read_ms"] = readMs;
        state.counters["set_ms"] = setMs;
        state.counters["ctrl_end_ms"] = endMs;
        state.counters["ctrl_home_ms"] = homeMs;
        state.counters["drag_half_ms"] = dragMs;
        state.counters["key_ms"] = typeMs / kKeys;
        state.counters["paint_ms"] = paintMs;
        state.counters["worst_key_ms"] = worstKeyMs;
        state.counters["open_x_file"] = openMiB / fileMiB;
        state.counters["idle5s_x_file"] = residentMiB() / fileMiB;
    }
}

} // namespace

BENCHMARK(BM_BigNovelView)->Args({20, 1})->Args({100, 1})->Args({20, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

QUILLET_WIDGET_BENCHMARK_MAIN()
