// SPDX-License-Identifier: GPL-3.0-or-later
// quillet-text runs paragraph-wise commands over a file a piece at a time. On any bytes the pieces
// joined must be the bytes of the whole text run at once, and the form found from the bytes must be
// the one decoding finds. The first byte picks the command, the second the piece size (1 to 64
// bytes) and whether the bytes are read as UTF-8 whatever they hold, the third the output code page;
// the rest is the file.
#include "app/cli/textcli.h"
#include "app/cli/textstream.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_textstream";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    // Commands read their data files as the program does; pinyin gets a small table of its own.
    static QTemporaryDir data;
    QFile table(data.filePath(QStringLiteral("hzpy.dll")));
    if (!data.isValid() || !table.open(QIODevice::WriteOnly))
        std::abort();
    table.write(QStringLiteral("中zhong\r\n国guo\r\n之zhi\r\n").toUtf8());
    table.close();
    qputenv("QUILLET_DATA_DIR", QFile::encodeName(data.path()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    static const QList<app::TextCommand> split = [] {
        QList<app::TextCommand> all;
        for (const app::TextCommand &c : app::textCommands()) {
            if (c.split != app::ParagraphSplit::None)
                all.append(c);
        }
        return all;
    }();
    const app::TextCommand &command = split[data[0] % split.size()];
    const qsizetype pieceBytes = (data[1] & 0x3F) + 1;
    const std::optional<document::Encoding> from = (data[1] & 0x40) ? std::optional(document::Encoding::Utf8) : std::nullopt;
    const auto cp = (data[2] & 1) ? document::CodePage::Gb18030 : document::CodePage::Utf8;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 3, qsizetype(size - 3));

    const std::optional<document::PieceReading> reading = document::pieceReading(bytes, from);
    if (!reading)
        return 0; // read whole, as before
    const document::DecodedText whole = from ? document::decodeTextAs(bytes, *from) : document::decodeText(bytes);
    if (reading->encoding != whole.form.encoding || reading->lineEnds != whole.form.lineEnds
        || reading->mixedLineEnds != whole.mixedLineEnds)
        std::abort();
    const QStringList args = command.minArgs == 2 ? QStringList{QStringLiteral("3"), QStringLiteral("2")}
                             : command.minArgs == 1 ? QStringList{QStringLiteral("2")}
                                                    : QStringList{};
    const document::LineEnds ends = whole.mixedLineEnds ? document::LineEnds::CrLf : whole.form.lineEnds;
    QString error;
    std::optional<QString> expected = app::runCommand(command, whole.text, args, &error, 1);
    if (!expected)
        std::abort();
    document::toLineEnds(*expected, ends);
    QByteArray out;
    const app::StreamForm form{.in = *reading, .out = ends, .codePage = cp};
    if (!app::streamCommand(command, args, bytes, form, [&](QByteArrayView piece) { out += piece; }, &error, pieceBytes))
        std::abort();
    if (out != document::encode(*expected, cp))
        std::abort();
    return 0;
}
