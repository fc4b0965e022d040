// SPDX-License-Identifier: GPL-3.0-or-later
// Menu and command-line commands of pinyin annotation, sorting, text tables, the selection and
// insertion helpers and file search.
#include "app/tools/toolcommands.h"
#include "app/settings/datapaths.h"

#include "app/commands/writeback.h"
#include "app/session/documentlifecycle.h"
#include "app/shell/filepane.h"
#include "app/tools/tablewindow.h"
#include "app/tools/inputwindow.h"
#include "app/tools/filesearchwindow.h"
#include "app/tools/sortwindow.h"
#include "app/commands/commandmap.h"
#include "app/settings/settingsstore.h"
#include "document/mtextutf.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "textops/pinyin.h"
#include "textops/selection.h"
#include "textops/sorting.h"
#include "textops/texttable.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace app {

namespace {

using platform::Prompter;

const QString kPinyinTable = QStringLiteral("hzpy.dll");

// The busy pointer for as long as a command runs, back to normal however it ends.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

std::optional<textops::PinyinTable> readPinyinTable(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A table of our own build is UTF-8; one a user brings along may well be GBK.
    textops::PinyinTable table = textops::PinyinTable::parse(document::decodeDetect(f.readAll()));
    if (table.isEmpty())
        return std::nullopt;
    return table;
}

void annotateSelection(CommandContext &ctx, const DataFileLookup &dataFile)
{
    BusyPointer busy;
    // Without a table there is nothing to annotate with, and the selection stays as it is.
    const std::optional<textops::PinyinTable> table = readPinyinTable(dataFile(kPinyinTable));
    if (!table)
        return;
    writeBackSelection(ctx.editor, textops::annotatePinyin(ctx.editor.selText(), *table));
}

std::optional<QString> runPinyin(const QString &text, QString *error)
{
    const QString path = dataFileForReading(kPinyinTable);
    const std::optional<textops::PinyinTable> table = readPinyinTable(path);
    if (!table) {
        *error = QStringLiteral("pinyin: no pinyin table at %1").arg(path);
        return std::nullopt;
    }
    return textops::annotatePinyin(text, *table);
}

void openSortWindow(CommandContext &ctx)
{
    if (ctx.editor.selLength() == 0) {
        ctx.prompter.message(QStringLiteral("请选定要排序的文本后再使用本功能!   "), Prompter::Buttons::Ok,
                             Prompter::Icon::Information, QStringLiteral("提示"));
        return;
    }
    if (ctx.showWindowRule)
        ctx.showWindowRule();
    auto *w = new Frmsort(ctx.editor, ctx.window);
    w->show();
}

std::optional<QString> runSort(const QString &text, const QStringList &args, QString *error)
{
    textops::SortOptions options;
    bool ordered = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--desc" || a == u"--random") {
            if (ordered) {
                *error = QStringLiteral("sort: --desc and --random exclude each other");
                return std::nullopt;
            }
            ordered = true;
            options.order = a == u"--desc" ? textops::SortOrder::Descending : textops::SortOrder::Random;
        } else if (a == u"--unique") {
            options.dropRepeats = true;
        } else if (a == u"--sep" && i + 1 < args.size() && !args[i + 1].isEmpty()) {
            options.separator = args[++i];
        } else if (a == u"--sep") {
            *error = QStringLiteral("sort: --sep needs a separator");
            return std::nullopt;
        } else {
            *error = QStringLiteral("sort: unknown option '%1'").arg(a);
            return std::nullopt;
        }
    }
    return textops::sortText(text, options);
}

// Tool windows are one at a time: the menu item brings back the open one.
template<typename Window, typename Make>
void bindWindowItem(CommandMap &map, const char *item, CommandContext &ctx, Make make)
{
    auto window = std::make_shared<QPointer<Window>>();
    map.bind(QString::fromLatin1(item), [&ctx, window, make] {
        if (ctx.showWindowRule)
            ctx.showWindowRule();
        // A closed window may not be deleted yet; it is done with all the same.
        if (!*window || !(*window)->isVisible())
            *window = make();
        (*window)->show();
        (*window)->raise();
        (*window)->activateWindow();
    });
}

void convertSelectionToTable(CommandContext &ctx)
{
    const std::optional<QString> answer = ctx.prompter.input(
        QStringLiteral("本软件支持WORD和EXCEL规则行列表格的转换，转换前只要将WORD或EXCEL表格的纯表格部分复制到本软件中，"
                       "你再选定要转换的部分，即可用本功能进行转换了，转换前需要设定表格分隔符，如果是WORD或EXCEL一般为TAB符，"
                       "如果是TAB制表符分隔的，请输入T，其它的直接输入即可。"),
        QStringLiteral("文本转换成表格"), QStringLiteral("T"));
    if (!answer || answer->isEmpty())
        return;
    const QString selected = ctx.editor.selText();
    // The table follows the selected lines, which stay.
    writeBackSelection(ctx.editor, selected + QStringLiteral("\r\n") + textops::textToTable(selected, textops::tableDelimiter(*answer)));
}

void selectBetweenBrackets(platform::EditorControl &e)
{
    const std::optional<textops::BracketReach> reach = textops::bracketReach(e.selText());
    if (reach)
        e.span(reach->partner, reach->forward, true);
}

void openLink(CommandContext &ctx)
{
    // Only an address goes to the desktop: a selected path or command must never start a program.
    const QString selected = ctx.editor.selText();
    if (ctx.editor.selLength() > 0 && textops::isOpenableLink(selected)) {
        QDesktopServices::openUrl(QUrl(selected.trimmed(), QUrl::StrictMode));
        return;
    }
    ctx.prompter.message(QStringLiteral("请找到超级链接地址并选定该地址再进行本操作!   "), Prompter::Buttons::Ok,
                         Prompter::Icon::Information, QStringLiteral("提示"));
}

} // namespace

QList<TextCommand> toolTextCommands()
{
    return {
        {QStringLiteral("pinyin"), QString(), QStringLiteral("汉语拼音"), 0, 0, false,
         [](const QString &text, const QStringList &, QString *error) { return runPinyin(text, error); }},
        {QStringLiteral("sort"), QStringLiteral("[--desc|--random] [--unique] [--sep X]"), QStringLiteral("文本排序"), 0, 4,
         false, runSort},
        {QStringLiteral("table"), QStringLiteral("[DELIM]"), QStringLiteral("文本转表格"), 0, 1, false,
         [](const QString &text, const QStringList &args, QString *) {
             // Tab-separated cells, as a spreadsheet copies them, unless told otherwise.
             return std::optional<QString>(
                 textops::textToTable(text, args.isEmpty() ? QStringLiteral("\t") : textops::tableDelimiter(args.first())));
         }},
    };
}

void bindToolCommands(CommandMap &map, CommandContext &ctx, DocumentLifecycle &document, FilePane &pane,
                      DataFileLookup dataFile)
{
    platform::EditorControl &e = ctx.editor;
    map.bind(QStringLiteral("mnshztpy"), [&ctx, dataFile] { annotateSelection(ctx, dataFile); });
    map.bind(QStringLiteral("mntsort"), [&ctx] { openSortWindow(ctx); });

    map.bind(QStringLiteral("mntexcel"), [&ctx] { convertSelectionToTable(ctx); });
    bindWindowItem<Frmexcel>(map, "mniexcel", ctx, [&ctx, &map] {
        auto *w = new Frmexcel(ctx.editor, ctx.window);
        // Closing the grid window by any means leaves the editor ready to fill the cells in.
        QObject::connect(w, &QDialog::finished, ctx.window, [&map] {
            if (QAction *lock = map.action(QStringLiteral("mnoexcel")))
                lock->setChecked(true);
        });
        return w;
    });

    map.bind(QStringLiteral("mneupnr"), [&e] { e.select(0, e.selStart()); });
    map.bind(QStringLiteral("mnedonr"), [&e] { e.select(e.selStart(), e.textLength() - e.selStart()); });
    // The block start lives as long as the window.
    auto blockStart = std::make_shared<int>(0);
    map.bind(QStringLiteral("mnedykskw_0"), [&e, blockStart] { *blockStart = e.selStart(); });
    map.bind(QStringLiteral("mnedykskw_1"), [&e, blockStart] {
        // The text may have shrunk since the start was marked.
        const textops::TextSpan span = textops::blockBetween(std::min(*blockStart, e.textLength()), e.selStart());
        e.select(span.start, span.length);
    });
    map.bind(QStringLiteral("mneselpipei"), [&e] { selectBetweenBrackets(e); });
    map.bind(QStringLiteral("mnesuper"), [&ctx] { openLink(ctx); });
    map.bind(QStringLiteral("mnifilename"), [&e, &document] { writeBackSelection(e, e.selText() + document.currentPath()); });
    map.bind(QStringLiteral("mnilist"), [&e, &pane] { writeBackSelection(e, e.selText() + textops::fileListBlock(pane.entries())); });
    bindWindowItem<Frmlist>(map, "mnidrive", ctx, [&ctx, &document, &pane] {
        return new Frmlist(ctx.editor, ctx.prompter, document, pane.folder(), ctx.window);
    });
    // The desktop's own file search is its file manager, opened on the browsed folder.
    map.bind(QStringLiteral("mnffindfile"), [&pane] { QDesktopServices::openUrl(QUrl::fromLocalFile(pane.folder())); });
    bindWindowItem<Frminput>(map, "mnihistry", ctx, [&ctx] {
        return new Frminput(ctx.editor, ctx.prompter, ctx.settings.read(QStringLiteral("setting"), QStringLiteral("defaultdir")),
                            ctx.window);
    });
}

} // namespace app

namespace app {

std::unique_ptr<Feature> makeToolCommands(CommandContext &ctx)
{
    struct Commands : Feature {
        CommandContext &ctx;
        explicit Commands(CommandContext &c) : ctx(c) {}
        void bind(CommandMap &map) override { bindToolCommands(map, ctx, *ctx.document, *ctx.filePane, ctx.dataFile); }
    };
    return std::make_unique<Commands>(ctx);
}

} // namespace app
