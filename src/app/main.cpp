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
    "用法：quillet [FILE]\n"
    "      quillet --print-to-pdf OUT.pdf FILE\n"
    "墨舟笔记（Quillet）是为中文写作而设的文本编辑器。它能打开 GBK/GB18030、\n"
    "Big5、UTF-8 与 UTF-16 文本文件以及 RTF 文档，保存时保留各文件原有的编码\n"
    "与换行，并能整理、重排和转换长篇中文文本。\n"
    "\n"
    "  FILE                        在编辑器中打开 FILE；名称中有空格时可不加引号。\n"
    "                              不给出时按设置显示上次的文件或默认文件夹。\n"
    "                              崩溃时未保存的文本在下次启动时可以找回\n"
    "  --print-to-pdf OUT.pdf FILE 不开窗口，按默认页面设置和编辑器字体把 FILE\n"
    "                              打印到 OUT.pdf；FILE 无法读取或 OUT.pdf 无法\n"
    "                              写入时退出码为 1，命令行有误时为 2\n"
    "  -h, --help                  显示本说明\n"
    "  --version                   显示版本\n"
    "\n"
    "设置保存在 $XDG_CONFIG_HOME/quillet/quillet.ini，用户的数据文件（常用词语、\n"
    "网页特效、词表、恢复副本）保存在 $XDG_DATA_HOME/quillet；QUILLET_CONFIG_DIR\n"
    "与 QUILLET_DATA_DIR 可指定别的文件夹。quillet-text 在命令行上执行编辑器的\n"
    "文本命令。\n";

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
