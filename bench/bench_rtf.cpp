// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving a 10 MB RTF document of Chinese prose with pictures (PNG and metafiles, kept as
// the file held them) and a table of 2,000 cells: the reader alone, the writer alone, and opening
// the file in the editing control until its window has painted. Reports throughput and peak memory.
#include "widgetbenchmain.h"
#include "platform/editorcontrol.h"
#include "richtext/rtf.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

double peakMiB()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

QByteArray prose()
{
    QFile f(QStringLiteral(QUILLET_PERF "/hongloumeng.utf8.txt"));
    f.open(QIODevice::ReadOnly);
    return f.read(200000);
}

// Chinese as \uN with a "?" fallback, as LibreOffice and Word write it.
void appendText(QByteArray &out, QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n') {
            out += "\\par\n";
        } else if (u < 0x80) {
            if (u == '\\' || u == '{' || u == '}')
                out += '\\';
            if (u >= 0x20)
                out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
}

const QByteArray &document10MB()
{
    static const QByteArray rtf = [] {
        const QString text = QString::fromUtf8(prose());
        QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fcharset134 SimSun;}}"
                         "{\\colortbl;\\red200\\green0\\blue0;}\n";
        // One photograph-like PNG and one metafile, repeated through the text.
        QImage image(480, 320, QImage::Format_RGB32);
        auto *rng = QRandomGenerator::global();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, int(rng->bounded(256))));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QByteArray wmf(60000, '\0');
        for (char &b : wmf)
            b = char(rng->bounded(256));
        const QByteArray pngGroup = "{\\pict\\pngblip\\picw480\\pich320\\picwgoal7200\\pichgoal4800\n" + png.toHex() + "}";
        const QByteArray wmfGroup = "{\\pict\\wmetafile8\\picw12700\\pich8466\\picwgoal7200\\pichgoal4800\n" + wmf.toHex() + "}";
        // The table: 200 rows of 10 cells.
        QByteArray table;
        for (int r = 0; r < 200; ++r) {
            table += "\\trowd\\trgaph108";
            for (int c = 1; c <= 10; ++c)
                table += "\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx" + QByteArray::number(c * 900);
            table += '\n';
            for (int c = 0; c < 10; ++c) {
                table += "\\pard\\intbl ";
                appendText(table, QStringView(text).mid((r * 10 + c) * 7 % 5000, 6));
                table += "\\cell ";
            }
            table += "\\row\n";
        }
        int chapter = 0;
        while (out.size() < (10 << 20)) {
            out += "\\pard\\qj\\fi420 {\\b\\fs32 ";
            appendText(out, QString(u"第" + QString::number(++chapter) + u"回"));
            out += "}\\par\n\\pard\\qj\\fi420 ";
            appendText(out, QStringView(text).mid(0, 60000));
            out += "\\par\n" + (chapter % 2 ? pngGroup : wmfGroup) + "\\par\n";
            if (chapter == 3)
                out += table + "\\pard\\par\n";
        }
        out += "}";
        return out;
    }();
    return rtf;
}

void BM_ReadRtf(benchmark::State &state)
{
    const QByteArray &rtf = document10MB();
    for (auto _ : state) {
        QTextDocument doc;
        richtext::rtf::read(rtf, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["peak_MiB"] = peakMiB();
}

void BM_WriteRtf(benchmark::State &state)
{
    QTextDocument doc;
    richtext::rtf::read(document10MB(), doc);
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray out = richtext::rtf::write(doc);
        written = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * written);
    state.counters["peak_MiB"] = peakMiB();
}

// From the file's bytes to a painted window: what a user waits for after choosing the file.
void BM_OpenRtfInWindow(benchmark::State &state)
{
    const QByteArray &rtf = document10MB();
    for (auto _ : state) {
        platform::EditorControl editor;
        editor.widget()->resize(900, 700);
        editor.loadRtf(rtf);
        editor.widget()->show();
        editor.widget()->repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(editor.textLength());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["peak_MiB"] = peakMiB();
}

} // namespace

BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenRtfInWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

QUILLET_WIDGET_BENCHMARK_MAIN()
