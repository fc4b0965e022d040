// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/settingsstore.h"
#include "app/cli/textcli.h"

#include <QFile>
#include <QGuiApplication>

int main(int argc, char **argv)
{
    // RTF goes through QTextDocument, which wants a GUI application; no window is ever shown, and
    // nothing is laid out or drawn, so the smallest platform does (it starts in half the time).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "minimal");
    QGuiApplication qapp(argc, argv);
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
