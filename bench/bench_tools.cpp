// SPDX-License-Identifier: GPL-3.0-or-later
// Pinyin, sorting and file search at sizes a user meets.
//
// Pinyin: 1 MB of the novel annotated with the generated table (reading and parsing the table
// included, as each command does), beside the line-by-line table walk of old on a few KB, whose time
// grows with lines × table entries × line length; then the same megabyte read by words (without and
// with tone marks), and the cutting of its Han runs into words alone. Sorting: 1,000,000 lines in the Chinese collation,
// beside GNU sort on the same file in the same run; sort runs in the C.UTF-8 locale, which orders by
// code point and so does less work than a pinyin order. File search: a tree of 100,000 files.
#include "app/tools/filesearchwindow.h"
#include "document/mtextutf.h"
#include "textops/pinyin.h"
#include "textops/pinyinwords.h"
#include "textops/sorting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString novel()
{
    QFile f(QStringLiteral(QUILLET_PERF "/hongloumeng.utf8.txt"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The novel cut to about that many bytes of UTF-8, ending at a line break.
QString novelPart(qsizetype bytes)
{
    const QString all = novel();
    qsizetype end = 0, size = 0;
    while (end < all.size() && size < bytes)
        size += all[end++].unicode() < 0x80 ? 1 : 3;
    const qsizetype lineEnd = all.indexOf(QStringLiteral("\r\n"), end);
    return all.left(lineEnd < 0 ? all.size() : lineEnd + 2);
}

QByteArray tableBytes()
{
    QFile f(QStringLiteral(QUILLET_HZPY));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_PinyinAnnotate1MB(benchmark::State &state)
{
    const QString text = novelPart(1 << 20);
    const QByteArray table = tableBytes();
    if (table.isEmpty()) {
        state.SkipWithError("no generated hzpy.dll");
        return;
    }
    for (auto _ : state) {
        const textops::PinyinTable t = textops::PinyinTable::parse(document::decodeDetect(table));
        benchmark::DoNotOptimize(textops::annotatePinyin(text, t));
    }
    state.counters["entries"] = double(textops::PinyinTable::parse(document::decodeDetect(table)).size());
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

void BM_PinyinByWords1MB(benchmark::State &state)
{
    const QString text = novelPart(1 << 20);
    const QByteArray table = tableBytes();
    if (table.isEmpty()) {
        state.SkipWithError("no generated hzpy.dll");
        return;
    }
    const bool tones = state.range(0) != 0;
    for (auto _ : state) {
        const textops::PinyinTable t = textops::PinyinTable::parse(document::decodeDetect(table));
        benchmark::DoNotOptimize(textops::annotatePinyinByWords(text, t, tones));
    }
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

// The runs of Han characters of the megabyte, cut into words: the segmentation on its own.
void BM_PinyinWordCut1MB(benchmark::State &state)
{
    const QString text = novelPart(1 << 20);
    QList<QStringView> runs;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && text[end].script() == QChar::Script_Han)
            ++end;
        if (end > i)
            runs.append(QStringView(text).mid(i, end - i));
        i = end + 1;
    }
    qsizetype words = 0;
    for (auto _ : state) {
        words = 0;
        for (QStringView run : std::as_const(runs))
            words += textops::wordLengths(run).size();
        benchmark::DoNotOptimize(words);
    }
    state.counters["words"] = double(words);
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

// The walk as first described: for every line, every table entry in file order replaces its
// character through the whole line, once for the pinyin line and once for the spaced line.
QString tableWalk(const QString &text, const QList<std::pair<QString, QString>> &entries)
{
    QString out;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        QString pinyin = line, spaced = line;
        for (const auto &[ch, py] : entries) {
            pinyin.replace(ch, py + u' ', Qt::CaseInsensitive);
            const textops::PinyinSpacing sp = textops::pinyinSpacing(py.size());
            spaced.replace(ch, QString(sp.before, u' ') + ch + QString(sp.after, u' '), Qt::CaseInsensitive);
        }
        out += pinyin + QStringLiteral("\r\n") + spaced + QStringLiteral("\r\n");
    }
    return out;
}

void BM_PinyinTableWalk4KB(benchmark::State &state)
{
    const QString text = novelPart(4 << 10);
    QList<std::pair<QString, QString>> entries;
    for (const QString &line : document::decodeDetect(tableBytes()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype n = line[0].isHighSurrogate() ? 2 : 1;
        entries.append({line.left(n), line.mid(n)});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(tableWalk(text, entries));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

// A million lines of 4 to 19 characters cut from the novel.
QString millionLines()
{
    const QString all = novel();
    QString lines;
    lines.reserve(1000000 * 14);
    qsizetype at = 0;
    for (int i = 0; i < 1000000; ++i) {
        const qsizetype length = 4 + i % 16;
        if (at + length >= all.size())
            at = 0;
        lines += QStringView(all).mid(at, length);
        lines += QStringLiteral("\r\n");
        at += length + 7;
    }
    return lines;
}

void BM_SortMillionLines(benchmark::State &state)
{
    const QString text = millionLines();
    for (auto _ : state)
        benchmark::DoNotOptimize(textops::sortText(text, {}));
    state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_GnuSortMillionLines(benchmark::State &state)
{
    const QString sort = QStandardPaths::findExecutable(QStringLiteral("sort"));
    if (sort.isEmpty()) {
        state.SkipWithError("sort is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(millionLines().toUtf8());
    out.close();
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(env);
        p.start(sort, {QStringLiteral("-f"), path});
        p.waitForFinished(-1);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}

// 100 folders of 1,000 files, half of them matching.
void BM_FileSearch100kFiles(benchmark::State &state)
{
    QTemporaryDir dir;
    for (int d = 0; d < 100; ++d) {
        const QString folder = dir.filePath(QStringLiteral("卷%1").arg(d));
        QDir().mkpath(folder);
        for (int f = 0; f < 1000; ++f) {
            QFile file(QStringLiteral("%1/第%2回.%3").arg(folder).arg(f).arg(f % 2 ? QStringLiteral("txt") : QStringLiteral("md")));
            file.open(QIODevice::WriteOnly);
        }
    }
    qsizetype found = 0;
    for (auto _ : state) {
        app::FolderScan scan(dir.path(), QStringLiteral("*.txt"));
        found = 0;
        while (!scan.atEnd())
            found += scan.advance(QDeadlineTimer(40)).size();
    }
    state.counters["found"] = double(found);
    state.SetItemsProcessed(state.iterations() * 100000);
}

} // namespace

BENCHMARK(BM_PinyinAnnotate1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinByWords1MB)->Unit(benchmark::kMillisecond)->ArgName("tones")->Arg(0)->Arg(1);
BENCHMARK(BM_PinyinWordCut1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinTableWalk4KB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortMillionLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GnuSortMillionLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileSearch100kFiles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
