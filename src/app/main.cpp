// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/features.h"
#include "app/printing/printtopdf.h"
#include "app/shell/mainwindow.h"
#include "app/settings/settingsstore.h"
#include "platform/chinesefonts.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cstring>

int main(int argc, char **argv)
{
    // Printing to PDF is batch work: it needs no display, and shows no window.
    const bool printToPdf = argc > 1 && std::strcmp(argv[1], app::kPrintToPdfOption) == 0;
    if (printToPdf && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillet"));
    platform::substituteChineseFonts();
    if (printToPdf) {
        QFile err;
        err.open(stderr, QIODevice::WriteOnly);
        return app::printFileToPdf(QApplication::arguments().mid(2), err);
    }
    // No display name: Qt would append it to the window caption, which must read exactly as the
    // document's caption. The desktop file names the program to the desktop instead.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillet"));

    // Standard buttons and dialogs in Chinese, as every caption of the program is.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // Outside a desktop session Qt knows no icon theme; the tool bars then fall back to Adwaita.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
        QIcon::setThemeName(QStringLiteral("Adwaita"));

    app::SettingsStore settings;
    platform::QtPrompter prompter;
    app::Frmmain window(settings, prompter, app::allFeatures());
    prompter.setParent(&window);

    QStringList args = QApplication::arguments();
    args.removeFirst();
    window.startUp(args);
    window.show();
    return qapp.exec();
}
