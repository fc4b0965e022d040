// SPDX-License-Identifier: GPL-3.0-or-later
// quillet-text's command line on hostile arguments and input: any argv and any standard input must
// give an exit status of 0, 1 or 2 and never crash. The first byte picks a command by its place in
// the help (a byte past the last command leaves the command to the first word); the rest is split at
// NUL bytes: the words before an empty one are the arguments, the rest is standard input. Runs happen in an empty folder of their
// own: a word naming a path elsewhere loses its slashes, -i is dropped and -o always writes "out"
// there, so nothing outside is read or written.
#include "app/cli/textcli.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_textcli";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        std::abort();
    return 0;
}

namespace {

// A count this large only makes a run slow (a clone of the input a thousand times over is already
// a long text); the limits of the commands themselves are tested elsewhere.
bool isHugeNumber(const QString &word)
{
    bool ok = false;
    const qlonglong n = word.trimmed().toLongLong(&ok);
    return ok && (n > 1000 || n < -1000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QList<app::TextCommand> commands = app::textCommands();
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    QStringList args;
    if (data[0] < commands.size())
        args.append(commands[data[0]].commandName());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype nul = bytes.indexOf('\0', at);
        if (nul < 0 || nul == at) { // the last word, or an empty one: standard input follows
            if (nul == at)
                ++at;
            break;
        }
        args.append(QString::fromUtf8(bytes.sliced(at, nul - at)));
        at = nul + 1;
    }
    const QByteArray input = bytes.sliced(std::min(at, bytes.size())).toByteArray();

    QStringList safe;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString word = args[i];
        if (word == u"-i")
            continue;
        // A password from a file makes encrypt derive a key at full cost, half a second a run; the
        // sealed reader has a fuzzer of its own.
        if (word == u"--password-file") {
            ++i;
            continue;
        }
        if (isHugeNumber(word))
            return 0;
        word.replace(u'/', u'_');
        safe.append(word);
        if (word == u"-o" && i + 1 < args.size()) {
            safe.append(QStringLiteral("out"));
            ++i;
        }
    }

    QByteArray inBytes = input, outBytes, errBytes;
    QBuffer in(&inBytes), out(&outBytes), err(&errBytes);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status = app::runTextTool(safe, {&in, &out, &err}, document::CodePage::Utf8);
    if (status < 0 || status > 2)
        std::abort();
    // Every failure says why.
    if (status != 0 && errBytes.isEmpty())
        std::abort();
    return 0;
}
