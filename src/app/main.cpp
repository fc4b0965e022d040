// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/features.h"
#include "app/printing/printtopdf.h"
#include "app/shell/mainwindow.h"
#include "app/settings/datapaths.h"
#include "app/settings/settingsstore.h"
#include "platform/chinesefonts.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstring>

namespace {

// Also the source of the manual page, which the build renders from this text.
constexpr const char *kUsage =
    "usage: quillet [FILE]\n"
    "       quillet --print-to-pdf OUT.pdf FILE\n"
    "Quillet (墨舟笔记) is a text editor for Chinese prose. It opens GBK/GB18030,\n"
    "Big5, UTF-8 and UTF-16 text files and RTF documents, keeping each file's\n"
    "encoding and line ends, and cleans up, reflows and converts long Chinese texts.\n"
    "\n"
    "  FILE                        open FILE in the editor; the words of a name\n"
    "                              with blanks may be given unquoted. Without it\n"
    "                              the last file or the default folder is shown,\n"
    "                              as the settings say. Text a crash left unsaved\n"
    "                              is offered back at the start\n"
    "  --print-to-pdf OUT.pdf FILE print FILE into OUT.pdf with the default page\n"
    "                              setup and the editor's font, without a window;\n"
    "                              exits 1 when FILE cannot be read or OUT.pdf\n"
    "                              cannot be written, 2 for a wrong command line\n"
    "  -h, --help                  show this text\n"
    "  --version                   show the version\n"
    "\n"
    "Settings are kept in $XDG_CONFIG_HOME/quillet/quillet.ini, the user's data\n"
    "files (phrases, page effects, word lists, recovery copies) in\n"
    "$XDG_DATA_HOME/quillet; QUILLET_CONFIG_DIR and QUILLET_DATA_DIR name other\n"
    "folders. quillet-text runs the editor's text commands from the command line.\n";

} // namespace

int main(int argc, char **argv)
{
    // Answered before any display is looked for, so they work from any terminal.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("quillet %s\n", QUILLET_VERSION);
        return 0;
    }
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

    // A first run starts with the shipped phrases and page effects as the user's own, to edit and add to.
    app::provideDefaultDataFiles();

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
