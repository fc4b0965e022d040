// SPDX-License-Identifier: GPL-3.0-or-later
// Menu commands of finding, replacing, caret moves, highlighting and counting.
#include "app/search/searchcommands.h"

#include "app/commands/toolwindow.h"
#include "app/shell/filepane.h"
#include "app/search/findwindow.h"
#include "app/search/matchwindow.h"
#include "app/search/batchreplacewindow.h"
#include "app/commands/commandmap.h"
#include "app/commands/statusbarpause.h"
#include "app/settings/settingsstore.h"
#include "platform/displayline.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "search/find.h"

#include <QDir>

#include <algorithm>
#include <climits>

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
    // The bar comes back once the message is read.
    StatusBarPause paused(ctx.window);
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

} // namespace

void colourRanges(platform::EditorControl &editor, const QList<search::Range> &ranges, const QColor &colour)
{
    QList<std::pair<int, int>> spans;
    spans.reserve(ranges.size());
    for (const search::Range &r : ranges)
        spans.append({int(r.start), int(r.length)});
    editor.colorRanges(spans, colour);
}

namespace {

class SearchCommands : public Feature
{
public:
    explicit SearchCommands(CommandContext &ctx) : m_ctx(ctx) {}
    void bind(CommandMap &map) override;

private:
    CommandContext &m_ctx;
    QuickFind m_quick;
    QColor m_highlight{255, 0, 0}; // the dialog opens on the colour chosen last
    // One window of each kind, owned by the main window and kept while the program runs, so its lists
    // and run state survive closing it.
    ToolWindow<Frmfind> m_find{{.centred = true}};
    ToolWindow<Frmplth> m_batch{{.centred = true}};
    ToolWindow<Frmpipei> m_match{{.centred = true}};
};

void SearchCommands::bind(CommandMap &map)
{
    CommandContext &ctx = m_ctx;
    map.bind(QStringLiteral("mnsfind"), [this] { quickFind(m_ctx, m_quick); });
    map.bind(QStringLiteral("mnsfnext"), [this] { findNext(m_ctx, m_quick); });

    map.bind(QStringLiteral("mnsreplac"), [this, &ctx] {
        m_find.open(ctx, [&ctx] {
            auto *w = new Frmfind(ctx.editor, ctx.prompter, ctx.document, ctx.window);
            // A folder run walks the files the pane lists, in its order and under its pattern.
            w->setFolderFiles([&ctx] {
                const QDir folder(ctx.filePane->folder());
                QStringList paths;
                for (const QString &name : ctx.filePane->entries())
                    paths.append(folder.filePath(name));
                return paths;
            });
            return w;
        });
    });
    map.bind(QStringLiteral("mnsplczth"), [this, &ctx] { m_batch.open(ctx, [&ctx] { return new Frmplth(ctx.editor, ctx.prompter, ctx.window); }); });
    map.bind(QStringLiteral("mnfpipei"), [this, &ctx] { m_match.open(ctx, [&ctx] { return new Frmpipei(ctx.editor, ctx.prompter, ctx.window); }); });

    platform::EditorControl &e = ctx.editor;
    map.bind(QStringLiteral("mnsfend_0"), [&e] { selectCharacterAt(e, int(search::paragraphStart(e.text(), e.selStart()))); });
    map.bind(QStringLiteral("mnsfend_1"), [&e] {
        selectCharacterAt(e, int(search::paragraphEnd(e.text(), e.selStart() + e.selLength())));
    });
    map.bind(QStringLiteral("mnsfend_2"), [&e] { e.setSelStart(0); });
    map.bind(QStringLiteral("mnsfend_3"), [&e] { e.setSelStart(e.textLength()); });
    map.bind(QStringLiteral("mnsxword_0"), [this] { toCharacter(m_ctx); });
    map.bind(QStringLiteral("mnsxword_1"), [this] { toLine(m_ctx); });
    map.bind(QStringLiteral("mnshigh"), [this] { highlight(m_ctx, m_highlight); });
    map.bind(QStringLiteral("mnswordnum"), [this] { countString(m_ctx); });
}

} // namespace

std::unique_ptr<Feature> makeSearchCommands(CommandContext &ctx)
{
    return std::make_unique<SearchCommands>(ctx);
}

} // namespace app
