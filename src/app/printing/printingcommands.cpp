// SPDX-License-Identifier: GPL-3.0-or-later
// Menu commands of printing and preview, help and plug-ins, the About window and file associations.
#include "app/printing/printingcommands.h"

#include "app/commands/commandmap.h"
#include "app/commands/desktopopen.h"
#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "app/printing/aboutwindow.h"
#include "app/printing/associationwindow.h"
#include "app/printing/pluginlist.h"
#include "app/printing/previewwindow.h"
#include "app/printing/tipswindow.h"
#include "app/session/documentlifecycle.h"
#include "app/settings/settingskeys.h"
#include "app/settings/settingsstore.h"
#include "document/textfile.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "printing/printengine.h"
#include "textops/selection.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTextEdit>
#include <QUrl>

namespace app {

namespace {

using platform::Prompter;

// Caption for every message box these commands show, including the print failure, the missing help
// file and the rejected addresses.
const QString kTip = QStringLiteral("提示");

// A list file that cannot be read gives an empty string, so the parsers find no entries and no
// caption has a command, instead of reporting an error.
QString pluginListText(const QString &path)
{
    const document::FileBytes file = document::readFileBytes(path);
    return file.ok() ? document::decodeText(file.bytes).text : QString();
}

// The first word is the program, resolved against the plug-in folder; the remaining words are its
// arguments. An empty command line starts nothing and returns false. The program runs detached, so
// the editor neither waits for it nor ends it.
bool startProgram(const QStringList &commandLine, const QString &pluginFolder)
{
    if (commandLine.isEmpty())
        return false;
    return QProcess::startDetached(resolveProgram(commandLine.first(), pluginFolder), commandLine.mid(1));
}

// One instance serves the whole run: the printer, the margins and the open preview live here, so
// choices made in one print command carry into the next.
class PrintingCommands : public Feature
{
public:
    explicit PrintingCommands(CommandContext &ctx) : m_ctx(ctx) {}
    void bind(CommandMap &map) override;

private:
    QPrinter &printer();
    void showPageSetup();
    bool choosePrinter();
    void print();
    bool printOnce();
    void preview();
    void openHelp();
    void openAbout();
    void openNotepad();
    void runOrOpen();
    void fillPluginMenu(CommandMap &map);
    void runPlugin(const QString &caption);
    void openAssociations();

    CommandContext &m_ctx;
    // Margins in twips for as long as the program runs; 0 until page setup gives them.
    printing::PageMargins m_margins;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<FrmPreview> m_preview;
    ToolWindow<QuickTipsWindow> m_tips;
};

// Made at first use and kept, so the printer chosen in the print dialog stays chosen. Full-page
// mode lets the margins passed to the print engine place the text, rather than the printer's own
// margins.
QPrinter &PrintingCommands::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setFullPage(true);
    }
    return *m_printer;
}

void PrintingCommands::showPageSetup()
{
    QPrinter &p = printer();
    // The dialog opens with its own defaults, not with the margins kept from last time.
    p.setPageMargins(printing::defaultMarginsMillimetres(), QPageLayout::Millimeter);
    QPageSetupDialog dialog(&p, m_ctx.window);
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    // A cancelled setup leaves no margins, so the next print asks again.
    m_margins = dialog.exec() == QDialog::Accepted ? printing::marginsOf(p.pageLayout()) : printing::PageMargins{};
}

// Page range, selection and current page are switched off, so a job always covers the whole
// document. A cancel returns false, and print() then sends nothing.
bool PrintingCommands::choosePrinter()
{
    QPrintDialog dialog(&printer(), m_ctx.window);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

// Prints the whole document once with the kept margins. It returns false when the user declines to
// choose a printer or printing fails; a failure also warns, naming the printer, or the output file
// when no printer is named.
bool PrintingCommands::printOnce()
{
    QPrinter &p = printer();
    // Without a printer on the system nothing has been chosen yet, not even a file to print into:
    // the print dialog asks instead of the job failing.
    if (p.printerName().isEmpty() && p.outputFileName().isEmpty() && !choosePrinter())
        return false;
    platform::EditorControl &e = m_ctx.editor;
    // The job runs inside a busy scope. Its callback handles pending events except user input, so
    // the window keeps painting while nobody can edit the text being printed.
    BusyScope busy(e);
    // print() makes the copies itself, one job each. Leaving the dialog's count here would repeat
    // every page inside every job: 3 copies would come out as 9.
    p.setCopyCount(1);
    const bool ok = printing::printDocument(*e.widget()->document(), p, m_margins, [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (!ok)
        m_ctx.prompter.message(QStringLiteral("打印失败：无法打印到“%1”。")
                                   .arg(p.printerName().isEmpty() ? p.outputFileName() : p.printerName()),
                               Prompter::Buttons::Ok, Prompter::Icon::Warning, kTip);
    return ok;
}

void PrintingCommands::print()
{
    if (!choosePrinter())
        return;
    QPrinter &p = printer();
    // Each copy is a job of its own, from the first page, so copies come out collated.
    const int copies = std::max(1, p.copyCount());
    for (int i = 0; i < copies; ++i) {
        // Checked on each round: a cancelled page setup leaves the margins at zero, so the next
        // copy asks for them again.
        if (m_margins.anyZero())
            showPageSetup();
        // The first copy that fails or is declined ends the loop. With 3 copies and a failure on
        // the second, only the first is printed.
        if (!printOnce())
            return;
    }
}

// Only one preview is open at a time: an earlier one is closed before the layout of the current
// text is built with the current printer and margins.
void PrintingCommands::preview()
{
    if (m_preview)
        m_preview->close();
    platform::EditorControl &e = m_ctx.editor;
    std::shared_ptr<printing::PrintLayout> layout;
    {
        BusyScope busy(e);
        layout = std::make_shared<printing::PrintLayout>(*e.widget()->document(), printer(), m_margins);
    }
    // Screen dots per inch over the layout device's dots per inch. Without a main window, 96
    // stands for the screen.
    const double scale = m_ctx.window ? m_ctx.window->logicalDpiX() / layout->dpi() : 96 / layout->dpi();
    auto *w = new FrmPreview(layout, scale, m_ctx.window);
    // Printing from the preview prints one copy with the same printer and margins, without the
    // print dialog unless no printer has been chosen yet. The window is the context, so the
    // connection goes with it.
    QObject::connect(w, &FrmPreview::printRequested, w, [this] { printOnce(); });
    // The preview has closed itself; the new one follows the new margins.
    QObject::connect(
        w, &FrmPreview::setupRequested, m_ctx.window,
        [this] {
            showPageSetup();
            preview();
        },
        Qt::QueuedConnection);
    // Remembered so that the next preview can close this one; the pointer empties itself once the
    // window is deleted. open() shows the window window-modal and returns at once.
    m_preview = w;
    w->open();
}

// A missing help file gets a message that shows the path looked for, instead of being handed to
// the desktop.
void PrintingCommands::openHelp()
{
    const QString help = m_ctx.dataFile(QString::fromLatin1(kHelpFile));
    if (!QFileInfo(help).isFile()) {
        m_ctx.prompter.message(QStringLiteral("找不到帮助文件“%1”。").arg(help), Prompter::Buttons::Ok,
                               Prompter::Icon::Information, kTip);
        return;
    }
    openOnDesktop(m_ctx.prompter, QUrl::fromLocalFile(help));
}

void PrintingCommands::openAbout()
{
    if (m_ctx.showWindowRule)
        m_ctx.showWindowRule();
    const QUrl home(m_ctx.settings.read(keys::homePage));
    const QString address = m_ctx.settings.read(keys::mailAddress);
    // An empty address in the settings sends the mail link to the issue tracker address instead.
    const QUrl mail(address.trimmed().isEmpty() ? keys::issueTrackerAddress() : QStringLiteral("mailto:") + address);
    auto *w = new Frmabout(home, mail, m_ctx.window);
    // The window deletes itself when closed. Its links are handed to openOnDesktop with the
    // prompter.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(w, &Frmabout::linkActivated, w, [this](const QUrl &url) { openOnDesktop(m_ctx.prompter, url); });
    w->open();
}

// Falls back to starting this program again, with the document's path as its argument when there
// is one, when there is no path or the desktop cannot open it.
void PrintingCommands::openNotepad()
{
    const QString path = m_ctx.document ? m_ctx.document->currentPath() : QString();
    // The desktop opens the file in the user's preferred editor for its type.
    if (!path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
    QStringList args;
    if (!path.isEmpty())
        args << path;
    QProcess::startDetached(QCoreApplication::applicationFilePath(), args);
}

void PrintingCommands::runOrOpen()
{
    // The dialog starts in the document's browsed folder. A cancelled dialog gives an empty path,
    // and nothing happens.
    const QString path = m_ctx.prompter.openFile(QStringLiteral("运行或打开"),
                                                 QStringLiteral("所有文件(*.*)|*.*|程序文件(*.exe)|*.exe"),
                                                 m_ctx.document ? m_ctx.document->browsedFolder() : QString());
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // A program is started as it is; any other file opens in the program the desktop has for it.
    if (info.isFile() && info.isExecutable())
        QProcess::startDetached(info.absoluteFilePath(), {});
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

// The item plugname_0 already stands in the menu and takes the first entry; each further entry is
// appended as plugname_i. For example, 3 entries rename plugname_0 and add plugname_1 and
// plugname_2. Without either the item or the menu, nothing is changed.
void PrintingCommands::fillPluginMenu(CommandMap &map)
{
    const QList<PluginEntry> entries = parsePluginList(
        pluginListText(m_ctx.dataFile(QString::fromLatin1(kPluginListFile))));
    QAction *first = map.action(QStringLiteral("plugname_0"));
    QMenu *menu = map.menu(QStringLiteral("mnwaigua"));
    if (!first || !menu)
        return;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QAction *item = first;
        if (i == 0) {
            first->setText(entries[0].name);
        } else {
            item = menu->addAction(entries[i].name);
            item->setObjectName(QStringLiteral("plugname_%1").arg(i));
        }
        // The caption chooses the command, read anew at every click: edits to the list take effect at
        // once, and two lines of one name both run the first.
        QObject::connect(item, &QAction::triggered, item, [this, item] { runPlugin(item->text()); });
    }
    // With no entries the first item keeps its caption, and a click still looks that caption up in
    // the list as it is then.
    if (entries.isEmpty())
        QObject::connect(first, &QAction::triggered, first, [this, first] { runPlugin(first->text()); });
    first->setEnabled(true);
}

// Runs the command the list holds for caption, reading the file again at each call. A caption
// without a command does nothing. Program names are resolved against the folder that holds the
// list.
void PrintingCommands::runPlugin(const QString &caption)
{
    const QString list = m_ctx.dataFile(QString::fromLatin1(kPluginListFile));
    const std::optional<QString> command = pluginCommand(pluginListText(list), caption);
    if (command)
        startProgram(splitCommand(*command), QFileInfo(list).absolutePath());
}

void PrintingCommands::openAssociations()
{
    if (m_ctx.showWindowRule)
        m_ctx.showWindowRule();
    // The window is modal and lives on the stack. It is given this program's path, the installed
    // desktop entry and the user's XDG folders.
    Frmglwj w(m_ctx.prompter, QCoreApplication::applicationFilePath(), installedDesktopEntry(), files::userXdgFolders(),
              m_ctx.window);
    w.exec();
}

// Ties the menu items, by object name, to the commands. Page setup, print and preview first call
// the window rule when one is set.
void PrintingCommands::bind(CommandMap &map)
{
    map.bind(QStringLiteral("mnfprint_0"), [this] {
        if (m_ctx.showWindowRule)
            m_ctx.showWindowRule();
        showPageSetup();
    });
    map.bind(QStringLiteral("mnfprint_1"), [this] {
        if (m_ctx.showWindowRule)
            m_ctx.showWindowRule();
        print();
    });
    map.bind(QStringLiteral("mnfprint_2"), [this] {
        if (m_ctx.showWindowRule)
            m_ctx.showWindowRule();
        // Like print(), the preview asks for margins first while any of them is zero.
        if (m_margins.anyZero())
            showPageSetup();
        preview();
    });

    map.bind(QStringLiteral("mnuhelp_0"), [this] { openHelp(); });
    map.bind(QStringLiteral("mnuhelp_1"), [this] { m_tips.open(m_ctx, [this] { return new QuickTipsWindow(m_ctx.window); }); });
    // Both addresses come from a settings file anybody may have edited: only a web page and a plain
    // mail address are handed to the desktop.
    map.bind(QStringLiteral("mnuhelp_3"), [this] {
        const QString address = m_ctx.settings.read(keys::mailAddress);
        if (address.trimmed().isEmpty())
            openOnDesktop(m_ctx.prompter, QUrl(keys::issueTrackerAddress()));
        else if (const std::optional<QUrl> url = textops::mailAddress(address))
            openOnDesktop(m_ctx.prompter, *url);
        else
            m_ctx.prompter.message(QStringLiteral("设置中的邮件地址不是一个普通的邮件地址，不予打开：\n%1").arg(address),
                                   Prompter::Buttons::Ok, Prompter::Icon::Warning, kTip);
    });
    map.bind(QStringLiteral("mnuhelp_4"), [this] {
        const QString address = m_ctx.settings.read(keys::homePage);
        // Only an address that webAddress accepts is opened; otherwise the rejected address is
        // shown in a warning.
        if (const std::optional<QUrl> url = textops::webAddress(address))
            openOnDesktop(m_ctx.prompter, *url);
        else
            m_ctx.prompter.message(QStringLiteral("设置中的主页地址不是 http 或 https 网址，不予打开：\n%1").arg(address),
                                   Prompter::Buttons::Ok, Prompter::Icon::Warning, kTip);
    });
    map.bind(QStringLiteral("mnuhelp_6"), [this] { openAbout(); });

    map.bind(QStringLiteral("mntnotepad"), [this] { openNotepad(); });
    map.bind(QStringLiteral("mntwbcx"), [this] { runOrOpen(); });
    // The plug-in items are built once, here, from the list file as it stands now; their clicks
    // read the list again each time.
    fillPluginMenu(map);

    map.bind(QStringLiteral("mnoasso"), [this] { openAssociations(); });
}

} // namespace

// The feature keeps ctx by reference, so the context must outlive the feature.
std::unique_ptr<Feature> makePrintingCommands(CommandContext &ctx)
{
    return std::make_unique<PrintingCommands>(ctx);
}

} // namespace app
