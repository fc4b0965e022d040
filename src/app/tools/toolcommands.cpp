// SPDX-License-Identifier: GPL-3.0-or-later
// Menu commands of pinyin annotation, sorting, text tables, the selection and insertion helpers and
// file search.
#include "app/tools/toolcommands.h"

#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "app/tools/tooltable.h"
#include "app/session/documentlifecycle.h"
#include "app/shell/filepane.h"
#include "app/tools/tablewindow.h"
#include "app/tools/inputwindow.h"
#include "app/tools/filesearchwindow.h"
#include "app/tools/sortwindow.h"
#include "app/commands/commandmap.h"
#include "app/settings/datapaths.h"
#include "app/settings/settingsstore.h"
#include "document/atomicwrite.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "textops/pinyinwords.h"
#include "textops/selection.h"
#include "textops/texttable.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstring>
#include <optional>

namespace app {

namespace {

using platform::Prompter;

// The busy pointer for as long as a command runs, back to normal however it ends.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

void annotateSelection(CommandContext &ctx)
{
    std::optional<BusyPointer> busy(std::in_place);
    // Without a table there is nothing to annotate with, and the selection stays as it is.
    const std::optional<textops::PinyinTable> table = readPinyinTable(ctx.dataFile(kPinyinTableFile));
    if (!table)
        return;
    // A wrong line of the user's words is shown, never passed over: the selection waits until the
    // user has put it right (拼音词表 opens the file).
    const QString wordsPath = ctx.dataFile(kPinyinWordsFile);
    QString error;
    QList<textops::PinyinWords::Problem> problems;
    const std::optional<textops::PinyinWords> own = readPinyinWords(wordsPath, false, &error, &problems);
    if (!own) {
        busy.reset();
        QStringList lines;
        for (const textops::PinyinWords::Problem &p : std::as_const(problems).first(std::min<qsizetype>(problems.size(), 10)))
            lines.append(textops::describe(p));
        if (problems.size() > 10)
            lines.append(QStringLiteral("……共%1行有误").arg(problems.size()));
        ctx.prompter.message(QStringLiteral("自定义拼音词表 %1 有误，请改正后再标注：\n%2")
                                 .arg(wordsPath, lines.isEmpty() ? error : lines.join(u'\n')),
                             Prompter::Buttons::Ok, Prompter::Icon::Warning, QStringLiteral("汉语拼音"));
        return;
    }
    const bool tones = toBoolean(ctx.settings.read(keys::pinyinTones)).value_or(false);
    writeBackSelection(ctx.editor, textops::annotatePinyinByWords(ctx.editor.selText(), *table, tones, *own));
}

// Opens the user's own pinyin words in the editor, made with a note on how to write them the first
// time.
void editPinyinWords(CommandContext &ctx)
{
    if (!ctx.document || ctx.document->askSave() == DocumentLifecycle::Answer::Cancel)
        return;
    const QString path = dataFileForWriting(kPinyinWordsFile);
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (const int err = document::atomicWrite(path, pinyinWordsTemplate().toUtf8())) {
            ctx.prompter.message(QStringLiteral("无法建立自定义拼音词表 %1：%2").arg(path, QString::fromLocal8Bit(std::strerror(err))),
                                 Prompter::Buttons::Ok, Prompter::Icon::Warning, QStringLiteral("汉语拼音"));
            return;
        }
    }
    ctx.document->openDocument(path);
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
    if (ctx.editor.selLength() > 0) {
        if (const std::optional<QUrl> url = textops::openableLink(selected)) {
            QDesktopServices::openUrl(*url);
            return;
        }
    }
    ctx.prompter.message(QStringLiteral("请找到超级链接地址并选定该地址再进行本操作!   "), Prompter::Buttons::Ok,
                         Prompter::Icon::Information, QStringLiteral("提示"));
}

class ToolCommands : public Feature
{
public:
    explicit ToolCommands(CommandContext &ctx) : m_ctx(ctx) {}
    void bind(CommandMap &map) override;

private:
    CommandContext &m_ctx;
    // Marked by one item, used by the next; it lives as long as the window.
    int m_blockStart = 0;
    // A closed tool window is done with: the item makes a fresh one.
    ToolWindow<Frmexcel> m_grid{{.freshOnceClosed = true}};
    ToolWindow<Frmlist> m_fileSearch{{.freshOnceClosed = true}};
    ToolWindow<Frminput> m_insertFile{{.freshOnceClosed = true}};
};

void ToolCommands::bind(CommandMap &map)
{
    CommandContext &ctx = m_ctx;
    platform::EditorControl &e = ctx.editor;
    DocumentLifecycle &document = *ctx.document;
    FilePane &pane = *ctx.filePane;
    map.bind(QStringLiteral("mnshztpy"), [&ctx] { annotateSelection(ctx); });
    map.bind(QStringLiteral("mnopywords"), [&ctx] { editPinyinWords(ctx); });
    map.bind(QStringLiteral("mntsort"), [&ctx] { openSortWindow(ctx); });

    map.bind(QStringLiteral("mntexcel"), [&ctx] { convertSelectionToTable(ctx); });
    map.bind(QStringLiteral("mniexcel"), [this, &ctx, &map] {
        m_grid.open(ctx, [&ctx, &map] {
            auto *w = new Frmexcel(ctx.editor, ctx.window);
            // Closing the grid window by any means leaves the editor ready to fill the cells in.
            QObject::connect(w, &QDialog::finished, ctx.window, [&map] {
                if (QAction *lock = map.action(QStringLiteral("mnoexcel")))
                    lock->setChecked(true);
            });
            return w;
        });
    });

    map.bind(QStringLiteral("mneupnr"), [&e] { e.select(0, e.selStart()); });
    map.bind(QStringLiteral("mnedonr"), [&e] { e.select(e.selStart(), e.textLength() - e.selStart()); });
    map.bind(QStringLiteral("mnedykskw_0"), [this, &e] { m_blockStart = e.selStart(); });
    map.bind(QStringLiteral("mnedykskw_1"), [this, &e] {
        // The text may have shrunk since the start was marked.
        const textops::TextSpan span = textops::blockBetween(std::min(m_blockStart, e.textLength()), e.selStart());
        e.select(span.start, span.length);
    });
    map.bind(QStringLiteral("mneselpipei"), [&e] { selectBetweenBrackets(e); });
    map.bind(QStringLiteral("mnesuper"), [&ctx] { openLink(ctx); });
    map.bind(QStringLiteral("mnifilename"), [&e, &document] { writeBackSelection(e, e.selText() + document.currentPath()); });
    map.bind(QStringLiteral("mnilist"), [&e, &pane] { writeBackSelection(e, e.selText() + textops::fileListBlock(pane.entries())); });
    map.bind(QStringLiteral("mnidrive"), [this, &ctx, &document, &pane] {
        m_fileSearch.open(ctx, [&ctx, &document, &pane] {
            return new Frmlist(ctx.editor, ctx.prompter, document, pane.folder(), ctx.window);
        });
    });
    // The desktop's own file search is its file manager, opened on the browsed folder.
    map.bind(QStringLiteral("mnffindfile"), [&pane] { QDesktopServices::openUrl(QUrl::fromLocalFile(pane.folder())); });
    map.bind(QStringLiteral("mnihistry"), [this, &ctx] {
        m_insertFile.open(ctx, [&ctx] { return new Frminput(ctx.editor, ctx.prompter, ctx.settings.read(keys::defaultDir), ctx.window); });
    });
}

} // namespace

std::unique_ptr<Feature> makeToolCommands(CommandContext &ctx)
{
    return std::make_unique<ToolCommands>(ctx);
}

} // namespace app
