// SPDX-License-Identifier: GPL-3.0-or-later
// Menu and command-line commands of finding, replacing, caret moves, highlighting and counting.
#include "app/search/searchcommands.h"

#include "app/commands/writeback.h"
#include "app/shell/filepane.h"
#include "app/search/findwindow.h"
#include "app/shell/mainwindow.h"
#include "app/search/matchwindow.h"
#include "app/search/batchreplacewindow.h"
#include "app/commands/commandmap.h"
#include "app/settings/settingsstore.h"
#include "platform/displayline.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "search/batchreplace.h"
#include "search/find.h"
#include "search/folderrun.h"
#include "search/regexreplace.h"
#include "search/timeslice.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <memory>

namespace app {

namespace {

using platform::Prompter;

void inform(CommandContext &ctx, const QString &text, const QString &title)
{
    ctx.prompter.message(text, Prompter::Buttons::Ok, Prompter::Icon::Information, title);
}

// The quick-find string and how often find next has found it since.
struct QuickFind {
    QString text;
    int count = 0;
};

void quickFind(CommandContext &ctx, QuickFind &q)
{
    const std::optional<QString> answer = ctx.prompter.input(
        QStringLiteral("      请输入要查找的字符串，如果要进行大小匹配、整字匹配等多选项查找请使用查找替换功能中的查找功能!"),
        QStringLiteral("查找"), ctx.editor.selText());
    if (!answer)
        return;
    q.text = *answer;
    q.count = 0;
    if (ctx.editor.find(q.text) < 0)
        inform(ctx, QStringLiteral("没找到任何你要找的内容   "), QStringLiteral("系统提示"));
    else
        q.count = 1;
}

void findNext(CommandContext &ctx, QuickFind &q)
{
    platform::EditorControl &e = ctx.editor;
    if (q.text.isEmpty()) {
        q.text = e.selText();
        q.count = 0;
    }
    // One character beyond the selection: the caret keeps moving on while the end is reported.
    const int length = e.textLength();
    e.setSelStart(std::min(e.selStart() + e.selLength() + 1, length));
    if (e.find(q.text, e.selStart(), length) < 0)
        inform(ctx, QStringLiteral("已找到文件末,共找到%1个<%2>字符   ").arg(q.count).arg(q.text), QStringLiteral("系统提示"));
    else
        ++q.count;
}

// The leading whole number of an answer, as the caret commands read it: 0 when there is none.
int leadingNumber(const QString &answer)
{
    const QString s = answer.trimmed();
    qsizetype end = (s.startsWith(u'-') || s.startsWith(u'+')) ? 1 : 0;
    while (end < s.size() && s[end].isDigit() && s[end].unicode() < 128)
        ++end;
    bool ok = false;
    const qlonglong n = s.left(end).toLongLong(&ok);
    return ok ? int(std::clamp<qlonglong>(n, INT_MIN, INT_MAX)) : 0;
}

// Selects the character at pos, or puts the caret there at the end of the text.
void selectCharacterAt(platform::EditorControl &e, int pos)
{
    const int length = e.textLength();
    pos = std::clamp(pos, 0, length);
    e.select(pos, pos < length ? 1 : 0);
}

void toCharacter(CommandContext &ctx)
{
    const std::optional<QString> answer =
        ctx.prompter.input(QStringLiteral("  请输入一个数字，应小于等于文件总字数!"), QStringLiteral("到第几个字符前"), QStringLiteral("1"));
    if (!answer || answer->trimmed().isEmpty())
        return;
    selectCharacterAt(ctx.editor, leadingNumber(*answer));
}

void toLine(CommandContext &ctx)
{
    const std::optional<QString> answer =
        ctx.prompter.input(QStringLiteral("  请输入一个行号"), QStringLiteral("显示任意行文字内容"), QStringLiteral("1"));
    if (!answer || answer->trimmed().isEmpty())
        return;
    const int line = leadingNumber(*answer) - 1;
    const QString text = platform::readDisplayLine(ctx.editor, line);
    if (text.isEmpty()) {
        inform(ctx, QStringLiteral("该行内容为空！ "), QStringLiteral("提示"));
        return;
    }
    // The line itself, not an earlier stretch of the same characters.
    ctx.editor.select(ctx.editor.lineIndex(line), int(text.size()));
}

void highlight(CommandContext &ctx, QColor &colour)
{
    const std::optional<QString> what =
        ctx.prompter.input(QStringLiteral("输入要高亮显示的字符串"), QStringLiteral("高亮显示"), ctx.editor.selText());
    if (!what || what->isEmpty())
        return;
    const std::optional<QColor> chosen = ctx.prompter.color(colour);
    if (!chosen)
        return;
    colour = *chosen;
    QList<search::Range> ranges;
    for (const qsizetype at : search::occurrences(ctx.editor.text(), *what, Qt::CaseSensitive))
        ranges.append({at, what->size()});
    colourRanges(ctx.editor, ranges, colour);
    inform(ctx, QStringLiteral("可能找不到该字符串或已处理结束"), QStringLiteral("提示"));
}

void countString(CommandContext &ctx)
{
    const std::optional<QString> what = ctx.prompter.input(QStringLiteral("  请你输入一个文中可能有的字符串"),
                                                           QStringLiteral("系统提示"), ctx.editor.selText());
    if (!what || what->isEmpty())
        return;
    const qsizetype n = search::countOccurrences(ctx.editor.text(), *what, Qt::CaseInsensitive);
    inform(ctx, QStringLiteral(" “%1”在此文中共出现%2次    ").arg(*what).arg(n), QStringLiteral("提示"));
}

// One window of each kind, owned by the main window and kept while the program runs, so its lists
// and run state survive closing it. The menu item brings it back.
template<typename Window, typename Make>
void bindWindow(CommandMap &map, const char *item, CommandContext &ctx, Make make)
{
    auto window = std::make_shared<QPointer<Window>>();
    map.bind(QString::fromLatin1(item), [&ctx, window, make] {
        if (ctx.showWindowRule)
            ctx.showWindowRule();
        const bool fresh = !*window;
        if (fresh)
            *window = make();
        if constexpr (requires(Window &w) { w.prepareOpening(); })
            (*window)->prepareOpening();
        (*window)->show();
        if (fresh) {
            if (QScreen *s = (*window)->screen())
                (*window)->move(s->availableGeometry().center() - (*window)->rect().center());
        }
        (*window)->raise();
        (*window)->activateWindow();
    });
}

std::optional<QString> runBatchReplace(const QString &text, const QStringList &args, QString *error)
{
    QFile list(args.first());
    if (!list.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the list file '%1'").arg(args.first());
        return std::nullopt;
    }
    return search::applyEntries(text, search::parseListFile(list.readAll()));
}

std::optional<QString> runRegexReplace(const QString &text, const QStringList &args, QString *error)
{
    const search::Pattern p = search::compilePattern(args[0], {false, true, true});
    if (!p.isValid()) {
        *error = QStringLiteral("invalid pattern '%1': %2 at character %3").arg(args[0], p.error).arg(p.errorOffset + 1);
        return std::nullopt;
    }
    return search::regexReplace(text, p.re, args[1], true);
}

} // namespace

void colourRanges(platform::EditorControl &editor, const QList<search::Range> &ranges, const QColor &colour)
{
    QList<std::pair<int, int>> spans;
    spans.reserve(ranges.size());
    for (const search::Range &r : ranges)
        spans.append({int(r.start), int(r.length)});
    editor.colorRanges(spans, colour);
}

QList<TextCommand> searchTextCommands()
{
    return {
        {QStringLiteral("batch-replace"), QStringLiteral("LISTFILE"), QStringLiteral("批量替换"), 1, 1, false, runBatchReplace},
        {QStringLiteral("replace"), QStringLiteral("FIND WITH"), QStringLiteral("全部替换"), 2, 2, false,
         [](const QString &text, const QStringList &args, QString *) {
             return std::optional<QString>(search::replaceAll(text, args[0], args[1], Qt::CaseSensitive));
         }},
        {QStringLiteral("regex-replace"), QStringLiteral("PATTERN WITH"), QStringLiteral("正则表达式替换"), 2, 2, false,
         runRegexReplace},
    };
}

void bindSearchCommands(CommandMap &map, CommandContext &ctx, FilePane &pane)
{
    auto quick = std::make_shared<QuickFind>();
    map.bind(QStringLiteral("mnsfind"), [&ctx, quick] { quickFind(ctx, *quick); });
    map.bind(QStringLiteral("mnsfnext"), [&ctx, quick] { findNext(ctx, *quick); });

    auto *main = qobject_cast<Frmmain *>(ctx.window);
    DocumentLifecycle *document = main ? &main->document() : nullptr;
    bindWindow<Frmfind>(map, "mnsreplac", ctx, [&ctx, document, &pane] {
        auto *w = new Frmfind(ctx.editor, ctx.prompter, document, ctx.window);
        // A folder run walks the files the pane lists, in its order and under its pattern.
        w->setFolderFiles([&pane] {
            const QDir folder(pane.folder());
            QStringList paths;
            for (const QString &name : pane.entries())
                paths.append(folder.filePath(name));
            return paths;
        });
        return w;
    });
    bindWindow<Frmplth>(map, "mnsplczth", ctx, [&ctx] { return new Frmplth(ctx.editor, ctx.prompter, ctx.window); });
    bindWindow<Frmpipei>(map, "mnfpipei", ctx, [&ctx] { return new Frmpipei(ctx.editor, ctx.prompter, ctx.window); });

    platform::EditorControl &e = ctx.editor;
    map.bind(QStringLiteral("mnsfend_0"), [&e] { selectCharacterAt(e, int(search::paragraphStart(e.text(), e.selStart()))); });
    map.bind(QStringLiteral("mnsfend_1"), [&e] {
        selectCharacterAt(e, int(search::paragraphEnd(e.text(), e.selStart() + e.selLength())));
    });
    map.bind(QStringLiteral("mnsfend_2"), [&e] { e.setSelStart(0); });
    map.bind(QStringLiteral("mnsfend_3"), [&e] { e.setSelStart(e.textLength()); });
    map.bind(QStringLiteral("mnsxword_0"), [&ctx] { toCharacter(ctx); });
    map.bind(QStringLiteral("mnsxword_1"), [&ctx] { toLine(ctx); });
    auto colour = std::make_shared<QColor>(255, 0, 0);
    map.bind(QStringLiteral("mnshigh"), [&ctx, colour] { highlight(ctx, *colour); });
    map.bind(QStringLiteral("mnswordnum"), [&ctx] { countString(ctx); });
}

} // namespace app

namespace app {

std::unique_ptr<Feature> makeSearchCommands(CommandContext &ctx)
{
    struct Commands : Feature {
        CommandContext &ctx;
        explicit Commands(CommandContext &c) : ctx(c) {}
        void bind(CommandMap &map) override { bindSearchCommands(map, ctx, *ctx.filePane); }
    };
    return std::make_unique<Commands>(ctx);
}

} // namespace app
