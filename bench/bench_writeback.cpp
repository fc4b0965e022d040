// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-document commands on a 20 MB novel, from the command to the first repaint: the pure text
// function, writing its result back into the control, and undoing it. Each part is reported as a
// counter (milliseconds) so a regression shows where it happened, and so is the longest stretch the
// view went without painting while writing back and undoing: what a user sees as a frozen window.
#include "widgetbenchmain.h"
#include "app/commands/textcommand.h"
#include "app/commands/writeback.h"
#include "app/conversion/conversiontable.h"
#include "app/session/edithistory.h"
#include "document/mtextutf.h"
#include "platform/chinesefonts.h"
#include "platform/editorcontrol.h"
#include "search/find.h"
#include "textops/cleanup.h"
#include "textops/sorting.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

const QString &novel()
{
    static const QString text = [] {
        QFile src(QStringLiteral(QUILLET_PERF "/hongloumeng.utf8.txt"));
        src.open(QIODevice::ReadOnly);
        const QString one = QString::fromUtf8(src.readAll());
        QString all;
        while (all.size() * 2 < (20 << 20)) // about 20 MB of GBK
            all += one;
        return all;
    }();
    return text;
}

using Op = std::function<QString(const QString &)>;

// Asks the view to repaint at every frame and records when it does; the longest time between two
// paints is how long the window stood still.
class PaintGaps : public QObject
{
public:
    explicit PaintGaps(QWidget *view) : m_view(view)
    {
        view->installEventFilter(this);
        m_frame.setInterval(16);
        QObject::connect(&m_frame, &QTimer::timeout, view, qOverload<>(&QWidget::update));
        m_frame.start();
    }

    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
    }

    // Milliseconds: the longest stretch without a paint from start() to now.
    double longest()
    {
        const qint64 now = m_clock.nsecsElapsed();
        return double(std::max(m_longest, now - m_last)) / 1e6;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Paint && m_clock.isValid()) {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        }
        return false;
    }

private:
    QWidget *m_view;
    QTimer m_frame;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

void paint(QWidget *w)
{
    QApplication::processEvents();
    benchmark::DoNotOptimize(w->grab());
}

void run(benchmark::State &state, const Op &op)
{
    platform::EditorControl editor;
    editor.widget()->resize(900, 700);
    // As the program starts it: in 宋体, which an installed Chinese font stands in for.
    platform::substituteChineseFonts();
    QFont font = editor.font();
    font.setFamily(QStringLiteral("宋体"));
    editor.setFont(font);
    editor.widget()->show();
    app::EditHistory history(editor);
    auto *area = qobject_cast<QAbstractScrollArea *>(editor.widget());
    PaintGaps gaps(area ? area->viewport() : editor.widget());
    double opMs = 0, writeMs = 0, undoMs = 0, writeFrozen = 0, undoFrozen = 0;
    for (auto _ : state) {
        editor.setText(novel());
        history.reset();
        history.setRecording(true);
        // Arg 0: the caret at the top; 1: in the middle, where keeping the view means laying out
        // everything above it.
        editor.setSelStart(state.range(0) == 0 ? 0 : editor.textLength() / 2);
        paint(editor.widget());
        const double before = opMs + writeMs + undoMs;
        QElapsedTimer t;
        t.start();
        const QString result = op(editor.text());
        opMs += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        gaps.start();
        app::writeBackText(editor, result);
        paint(editor.widget());
        writeMs += double(t.nsecsElapsed()) / 1e6;
        writeFrozen = std::max(writeFrozen, gaps.longest());
        t.restart();
        gaps.start();
        history.undo();
        paint(editor.widget());
        undoMs += double(t.nsecsElapsed()) / 1e6;
        undoFrozen = std::max(undoFrozen, gaps.longest());
        state.SetIterationTime((opMs + writeMs + undoMs - before) / 1e3);
    }
    const double n = double(state.iterations());
    state.counters["op_ms"] = opMs / n;
    state.counters["writeback_ms"] = writeMs / n;
    state.counters["undo_ms"] = undoMs / n;
    state.counters["writeback_frozen_ms"] = writeFrozen;
    state.counters["undo_frozen_ms"] = undoFrozen;
}

// As the menu item runs it: the row of its command table, split at paragraphs over the cores.
void BM_ToTraditional(benchmark::State &state)
{
    run(state, [](const QString &t) {
        QString error;
        return app::runCommand(app::commandOf(app::conversionTable(), "mntjftzhjf_0"), t, {}, &error).value_or(QString());
    });
}
void BM_Sort(benchmark::State &state)
{
    run(state, [](const QString &t) { return textops::sortText(t, {}); });
}
void BM_ReplaceAll(benchmark::State &state)
{
    run(state, [](const QString &t) { return search::replaceAll(t, QStringLiteral("宝玉"), QStringLiteral("宝二爷"), Qt::CaseSensitive); });
}
void BM_DeleteBlankLines(benchmark::State &state) { run(state, textops::removeBlankLines); }

} // namespace

BENCHMARK(BM_ToTraditional)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_Sort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_ReplaceAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_DeleteBlankLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

QUILLET_WIDGET_BENCHMARK_MAIN()
