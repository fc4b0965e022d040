// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/settingsstore.h"
#include "app/cli/textcli.h"

#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>

namespace {

// A command-line tool prints its own output and errors only: Qt's notes about the session it runs in
// (no XDG_RUNTIME_DIR, a picture it could not decode) would land in a user's pipelines and logs.
void keepQtQuiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("quillet-text %s\n", QUILLET_VERSION);
        return 0;
    }
    qInstallMessageHandler(keepQtQuiet);
    // RTF goes through QTextDocument, which wants a GUI application; no window is ever shown, and
    // nothing is laid out or drawn, so the smallest platform does (it starts in half the time).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "minimal");
    QGuiApplication qapp(argc, argv);
    // What Qt itself says (why a pattern is no regular expression, why a file did not open) is part
    // of quillet-text's messages, which are Chinese as the editor's are.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);
    QFile in, out, err;
    in.open(stdin, QIODevice::ReadOnly);
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly);
    const app::SettingsStore settings;
    const auto cp = document::fileCodePage(settings.read(app::keys::codePage));
    QStringList args = qapp.arguments();
    args.removeFirst();
    return app::runTextTool(args, {&in, &out, &err, app::readPasswordFromTerminal, settings.read(app::keys::chapterPattern)}, cp);
}
