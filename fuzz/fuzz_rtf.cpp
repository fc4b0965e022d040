// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever the RTF reader makes of its input must survive the writer: the written RTF reads back
// to the same text, and writing that again gives the same bytes.
#include "richtext/rtf.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString blocksText(const QTextDocument &doc)
{
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines.join(u'\n');
}

[[noreturn]] void fail(const char *what, const QByteArray &a, const QByteArray &b)
{
    std::fprintf(stderr, "%s\n--- first\n%s\n--- second\n%s\n", what, a.constData(), b.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QTextDocument needs the application's fonts; Qt must not see libFuzzer's flags.
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    // Pictures are decoded; a few bytes of header can ask for a bitmap of many megabytes, and
    // clearing it would take most of the time of a run without reaching any more of the reader.
    QImageReader::setAllocationLimit(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QTextDocument doc;
    if (!richtext::rtf::read(QByteArrayView(data, qsizetype(size)), doc))
        return 0;
    const QByteArray written = richtext::rtf::write(doc);
    QTextDocument again;
    if (!richtext::rtf::read(written, again))
        fail("written RTF not readable", written, {});
    if (blocksText(again) != blocksText(doc))
        fail("text changed", blocksText(doc).toUtf8(), blocksText(again).toUtf8());
    const QByteArray rewritten = richtext::rtf::write(again);
    if (rewritten != written)
        fail("second write differs", written, rewritten);
    return 0;
}
