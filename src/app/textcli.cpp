// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/textcli.h"

#include "app/documentfile.h"

#include "platform/rtf.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace app {

namespace {

// Each message goes out as one line in the local 8-bit encoding, with the newline added here.
void say(QIODevice *err, const QString &line)
{
    err->write((line + u'\n').toLocal8Bit());
}

const char kUsage[] = "usage: quillet-text text [--codepage UTF-8|GB18030] [FILE...]";

} // namespace

// The first argument must be the command "text". Usage errors return 2 before any input is read. A
// file that cannot be read sets the status to 1, but the remaining files are still written, so the
// output holds every readable input.
int runTextTool(const QStringList &args, const CliStreams &io, document::CodePage cp)
{
    if (args.isEmpty()) {
        say(io.err, QString::fromLatin1(kUsage));
        return 2;
    }
    const QString command = args.first();
    if (command != u"text") {
        say(io.err, QStringLiteral("quillet-text: unknown command '%1'").arg(command));
        return 2;
    }
    QStringList files;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--codepage") {
            if (i + 1 >= args.size()) {
                say(io.err, QStringLiteral("quillet-text: --codepage needs UTF-8 or GB18030"));
                return 2;
            }
            // The code page name is matched without regard to case, and "GBK" is accepted too. The
            // error message shows the argument as it was typed, not the upper-cased copy.
            const QString name = args[++i].toUpper();
            if (name != u"UTF-8" && name != u"GB18030" && name != u"GBK") {
                say(io.err, QStringLiteral("quillet-text: unknown code page '%1'").arg(args[i]));
                return 2;
            }
            cp = document::fileCodePage(name);
        } else if (a == u"--") {
            files += args.mid(i + 1);
            break;
        } else if (a.startsWith(u'-') && a != u"-") {
            say(io.err, QStringLiteral("quillet-text: unknown option '%1'").arg(a));
            return 2;
        } else {
            files.append(a);
        }
    }

    // With no file arguments, standard input is read once, as if "-" had been given.
    if (files.isEmpty())
        files.append(QStringLiteral("-"));
    int status = 0;
    for (const QString &file : std::as_const(files)) {
        std::optional<QString> text;
        if (file == u"-") {
            const QByteArray bytes = io.in->readAll();
            // Standard input has no file name to go by, so RTF is recognised from its bytes;
            // anything else goes through code-page detection.
            text = platform::rtf::looksLikeRtf(bytes) ? rtfDocumentText(bytes) : document::decodeDetect(bytes);
        } else {
            text = readDocumentText(file);
        }
        if (!text) {
            say(io.err, QStringLiteral("quillet-text: cannot read %1").arg(file));
            status = 1;
            continue;
        }
        // The texts follow one another with nothing between them. They are all encoded in one code
        // page: the caller's, or the last --codepage given.
        io.out->write(document::encode(*text, cp));
    }
    return status;
}

} // namespace app
