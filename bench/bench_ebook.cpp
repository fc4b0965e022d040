// SPDX-License-Identifier: GPL-3.0-or-later
// A 20 MB novel (UTF-8 bytes) with volumes and chapters every few dozen paragraphs: finding its
// headings, exporting it as an EPUB book (built, zipped and held in memory), and keeping the
// headings of the novel in an edited document up to date as one character is typed.
#include "ebook/chapters.h"
#include "ebook/documentheadings.h"
#include "ebook/epub.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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

// The novel as a laid-out document with its headings followed through contentsChange, as the
// contents pane follows the editor's; update_us is the headings' own share of a keystroke.
struct EditedNovel {
    QTextDocument doc;
    ebook::DocumentHeadings headings;
    qint64 updateNs = 0;
    int updates = 0;
    bool changed = false;

    EditedNovel()
    {
        QString text = novel();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        doc.setPlainText(text);
        (void)doc.documentLayout();
        headings.rescan(doc);
        QObject::connect(&doc, &QTextDocument::contentsChange, [this](int position, int removed, int added) {
            QElapsedTimer t;
            t.start();
            changed = headings.update(doc, position, removed, added);
            updateNs += t.nsecsElapsed();
            ++updates;
        });
    }
};

EditedNovel &editedNovel()
{
    static EditedNovel novel;
    return novel;
}

// One character typed at position and taken away again outside the timing. inHeading: the
// paragraph is a chapter heading, whose title the keystroke changes.
void typeOneCharacter(benchmark::State &state, bool inHeading)
{
    EditedNovel &n = editedNovel();
    QTextBlock block = n.doc.findBlock(n.doc.characterCount() / 2);
    while (block.isValid() && block.text().startsWith(QStringLiteral("第")) != inHeading)
        block = block.next();
    // After a prose paragraph's indent; at the end of a heading, where it stays one.
    const int at = inHeading ? block.position() + block.length() - 1 : block.position() + 2;
    QTextCursor c(&n.doc);
    // The first edit lays out the document before it; a user's editor has done so long before.
    c.setPosition(at);
    c.insertText(QStringLiteral("字"));
    c.setPosition(at);
    c.deleteChar();
    n.updateNs = 0;
    n.updates = 0;
    for (auto _ : state) {
        c.setPosition(at);
        c.insertText(QStringLiteral("字"));
        state.PauseTiming();
        if (n.changed != inHeading)
            state.SkipWithError("the heading list changed where it should not, or the reverse");
        c.setPosition(at);
        c.deleteChar();
        state.ResumeTiming();
    }
    state.counters["headings"] = double(n.headings.entries().size());
    state.counters["update_us"] = n.updates ? double(n.updateNs) / n.updates / 1000.0 : 0.0;
}

void BM_KeystrokeInProse(benchmark::State &state)
{
    typeOneCharacter(state, false);
}
BENCHMARK(BM_KeystrokeInProse)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeInHeading(benchmark::State &state)
{
    typeOneCharacter(state, true);
}
BENCHMARK(BM_KeystrokeInHeading)->Unit(benchmark::kMicrosecond);

} // namespace

// QTextDocument lays out with fonts, which need a GUI application (offscreen unless one is named).
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
