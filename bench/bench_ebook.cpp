// SPDX-License-Identifier: GPL-3.0-or-later
// A 20 MB novel (UTF-8 bytes) with volumes and chapters every few dozen paragraphs: finding its
// headings, and exporting it as an EPUB book (built, zipped and held in memory).
#include "ebook/chapters.h"
#include "ebook/epub.h"

#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

const QString &novel()
{
    static const QString text = [] {
        QFile f(QStringLiteral(QUILLET_PERF "/hongloumeng.utf8.txt"));
        f.open(QIODevice::ReadOnly);
        // Paragraphs of the corpus under headings of our own: its own 第一回 lines would make one
        // chapter of every copy of the chapter.
        QStringList paragraphs;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            if (line.trimmed().size() > 40)
                paragraphs.append(QStringLiteral("　　") + line.trimmed());
        }
        QString all;
        qsizetype bytes = 0, p = 0;
        int chapter = 0;
        while (bytes < (20 << 20)) {
            if (chapter % 100 == 0)
                all += QStringLiteral("第%1卷 卷名\r\n").arg(chapter / 100 + 1);
            all += QStringLiteral("第%1章　章名\r\n").arg(++chapter);
            for (int k = 0; k < 30; ++k) {
                const QString &para = paragraphs[p++ % paragraphs.size()];
                all += para;
                all += QStringLiteral("\r\n");
                bytes += para.size() * 3 + 2;
            }
        }
        return all;
    }();
    return text;
}

void BM_FindHeadings(benchmark::State &state)
{
    const QString &text = novel();
    const ebook::ChapterRule rule;
    qsizetype found = 0;
    for (auto _ : state)
        found = ebook::findHeadings(text, rule).size();
    state.counters["headings"] = double(found);
    state.SetBytesProcessed(state.iterations() * (20 << 20));
}
BENCHMARK(BM_FindHeadings)->Unit(benchmark::kMillisecond);

void BM_FindHeadingsUserPattern(benchmark::State &state)
{
    const QString &text = novel();
    const ebook::ChapterRule rule(QStringLiteral("^第[0-9一二三四五六七八九十百千]+[章卷]"));
    for (auto _ : state)
        benchmark::DoNotOptimize(ebook::findHeadings(text, rule));
    state.SetBytesProcessed(state.iterations() * (20 << 20));
}
BENCHMARK(BM_FindHeadingsUserPattern)->Unit(benchmark::kMillisecond);

void BM_ExportEpub(benchmark::State &state)
{
    const QString &text = novel();
    qsizetype size = 0;
    for (auto _ : state) {
        QString error;
        const QByteArray epub = ebook::writeEpub(ebook::bookFromText(text), {QStringLiteral("红楼"), QStringLiteral("曹雪芹"), {}}, &error);
        size = epub.size();
    }
    state.counters["epub_MB"] = double(size) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * (20 << 20));
}
BENCHMARK(BM_ExportEpub)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
