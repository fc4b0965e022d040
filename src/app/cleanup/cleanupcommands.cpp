// SPDX-License-Identifier: GPL-3.0-or-later
// Menu commands of the deletions, line cuts and filters, and paragraph reflow.
#include "app/cleanup/cleanupcommands.h"

#include "app/cleanup/cleanuptable.h"
#include "app/commands/commandmap.h"
#include "app/commands/writeback.h"
#include "platform/displayline.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "textops/cleanup.h"
#include "textops/reflow.h"

namespace app {

namespace {

using platform::EditorControl;
using platform::Prompter;

const QString kTip = QStringLiteral("提示");
const QString kCountPrompt = QStringLiteral("    请输入要对每行删除的字符数，注意本操作将对全文进行，并且是不可恢复的，"
                                            "操作前建议全文复制以防不测！\r\n");

// Returns the first code point of s as text: a high surrogate followed by a low one gives both
// units, so "𠀀ab" yields "𠀀" (two UTF-16 units), while a lone high surrogate before 'a' yields
// only the surrogate; an empty string gives an empty result.
QString firstCharacterText(const QString &s)
{
    if (s.isEmpty())
        return {};
    return s.left(s.front().isHighSurrogate() && s.size() > 1 && s[1].isLowSurrogate() ? 2 : 1);
}

// Binds the Delete and Reflow menu items to rows of cleanupTable(). Each handler reaches the
// editor and prompter through the held context, so that context must outlive this object and every
// handler bound by bind().
class CleanupCommands : public Feature
{
public:
    explicit CleanupCommands(CommandContext &ctx) : m_ctx(ctx) {}
    void bind(CommandMap &map) override;

private:
    // Finds the table row for a menu item, so a menu handler and the command-line tool run the
    // same operation with the same argument limits.
    const TextCommand &row(const char *item) const { return commandOf(cleanupTable(), item); }

    void deleteAllOfAKind();
    void joinSelectedLines();
    void cutEveryLine(const char *item);
    void cutAtCharacter(const char *item);
    QString askEndMarks();
    void reflowCurrentParagraph();

    CommandContext &m_ctx;
};

void CleanupCommands::bind(CommandMap &map)
{
    EditorControl &ed = m_ctx.editor;
    // Makes the handler for a row whose operation needs no arguments and runs over the whole text.
    // The item pointers passed in are string literals, so the captured pointer stays valid for as
    // long as the handler does.
    auto whole = [this, &ed](const char *item) { return [this, &ed, item] { rewriteText(ed, row(item)); }; };

    map.bind(QStringLiteral("mnedele"), [&ed] { writeBackSelection(ed, QString()); });
    // 全选 (mneall) is the window's own.

    map.bind(QStringLiteral("mnedelstring_0"), [this] { deleteAllOfAKind(); });
    for (const char *item : {"mnedelstring_1", "mnedelstring_2", "mnedelstring_3", "mnedelstring_4"})
        map.bind(QString::fromLatin1(item), whole(item));
    map.bind(QStringLiteral("mnedelstring_5"), [this] { joinSelectedLines(); });
    // Selects from the start of the text up to the selection start and deletes it: with selStart
    // 10, characters 0 to 9 go and the selection itself stays.
    map.bind(QStringLiteral("mnedelstring_7"), [&ed] {
        ed.select(0, ed.selStart());
        writeBackSelection(ed, QString());
    });
    // Deletes from the selection start to the end of the text, so the selection goes with
    // everything after it.
    map.bind(QStringLiteral("mnedelstring_8"), [&ed] {
        const int start = ed.selStart();
        ed.select(start, ed.textLength() - start);
        writeBackSelection(ed, QString());
    });

    for (const char *item : {"mnedelxword_0", "mnedelxword_1", "mnedelxword_2"})
        map.bind(QString::fromLatin1(item), [this, item] { cutEveryLine(item); });
    for (const char *item : {"mnekillxword_0", "mnekillxword_1", "mnekillxword_2", "mnekillxword_3"})
        map.bind(QString::fromLatin1(item), [this, item] { cutAtCharacter(item); });

    map.bind(QStringLiteral("mnsdlcp_0"), whole("mnsdlcp_0"));
    map.bind(QStringLiteral("mnsdlcp_1"), whole("mnsdlcp_1"));
    // The marks are asked for each time the item runs, not once at binding.
    map.bind(QStringLiteral("mnsdlcp_2"), [this] { rewriteText(m_ctx.editor, row("mnsdlcp_2"), {askEndMarks()}); });
    map.bind(QStringLiteral("mnsdlcp_3"), [this] { rewriteDisplayLines(m_ctx.editor, row("mnsdlcp_3")); });
    // The same reflow, on the selection only.
    map.bind(QStringLiteral("mnsdlcp_5"), [this] { rewriteSelection(m_ctx.editor, row("mnsdlcp_2"), {askEndMarks()}); });
    map.bind(QStringLiteral("mnsdlcp_6"), [this] { reflowCurrentParagraph(); });
}

// With a selection, every occurrence of the selected text is deleted as one string through the
// delete-string row. Without one, the user types a set of characters, each deleted wherever it
// occurs.
void CleanupCommands::deleteAllOfAKind()
{
    EditorControl &ed = m_ctx.editor;
    if (ed.selLength() > 0) {
        rewriteText(ed, commandNamed(cleanupTable(), "delete-string"), {ed.selText()});
        return;
    }
    const std::optional<QString> answer = m_ctx.prompter.input(
        QStringLiteral("    请输入你要删除的所有字符，本程序将按前后顺序对你输入的所有字符逐个进行删除，"
                       "比如你输入“1234567890”，那么本程序将把你当前编辑的文件当中的所有“1”、“2”、"
                       "……都删除掉，需要注意的是本操作不可恢复!"),
        kTip, QStringLiteral("1234567890"));
    // Cancelling changes nothing. An empty answer still reaches the delete-chars row, which
    // refuses it with an error.
    if (!answer)
        return;
    // One write for all the characters, so one Undo brings every one of them back.
    rewriteText(ed, commandNamed(cleanupTable(), "delete-chars"), {*answer});
}

void CleanupCommands::joinSelectedLines()
{
    // join-lines only runs on a selection; without one the user gets a message instead.
    if (m_ctx.editor.selLength() <= 0) {
        m_ctx.prompter.message(QStringLiteral("请选定文本段落后再执行本操作!\u3000"), Prompter::Buttons::Ok,
                               Prompter::Icon::Information, kTip);
        return;
    }
    rewriteSelection(m_ctx.editor, row("mnedelstring_5"));
}

void CleanupCommands::cutEveryLine(const char *item)
{
    EditorControl &ed = m_ctx.editor;
    QStringList args;
    // Only cut-middle takes two arguments. Its column comes first, matching the row's "COL N"
    // order, and defaults to the caret's column.
    if (row(item).minArgs == 2) {
        const std::optional<int> column = askNumber(m_ctx.prompter, QStringLiteral("    请告诉我你要从每行的哪列开始删除！\r\n"),
                                                    kTip, QString::number(platform::caretColumn(ed)));
        // A column outside kCutColumn's range ends the command silently, before the count is asked
        // for.
        if (!column || !kCutColumn.accepts(*column))
            return;
        args.append(QString::number(*column));
    }
    // The count defaults to the selection's length, so selecting the part to cut fills in the
    // number.
    const std::optional<int> count = askNumber(m_ctx.prompter, kCountPrompt, kTip, QString::number(ed.selLength()));
    if (!count)
        return;
    args.append(QString::number(*count));
    rewriteDisplayLines(ed, row(item), args);
}

void CleanupCommands::cutAtCharacter(const char *item)
{
    EditorControl &ed = m_ctx.editor;
    // The answer defaults to the selection's first character. Only the first character of whatever
    // is typed counts, and an empty answer makes the row report that X must be one character.
    const std::optional<QString> answer = m_ctx.prompter.input(
        QStringLiteral("    请输入一个字符以删除其前或后的内容，注意如果输入多个则仅对第一个有效，"
                       "本操作将对全文进行，并且是不可恢复的！\r\n"),
        kTip, firstCharacterText(ed.selText()));
    if (answer)
        rewriteDisplayLines(ed, row(item), {*answer});
}

// An empty or cancelled answer is an empty list of marks: the run goes on and joins everything.
QString CleanupCommands::askEndMarks()
{
    // The preset answer is the usual set of end marks, so accepting the prompt unchanged gives the
    // same result as the command-line form run without MARKS.
    return m_ctx.prompter.input(QStringLiteral("请加入文件分段标记"), QStringLiteral("输入分段标记"), textops::defaultEndMarks())
        .value_or(QString());
}

void CleanupCommands::reflowCurrentParagraph()
{
    EditorControl &ed = m_ctx.editor;
    const std::optional<int> n = askNumber(
        m_ctx.prompter,
        QStringLiteral("     请先告诉我你想将本段按每行几个字进行重排？结果仅对当前光标所处段落有效，"
                       "并且将一个汉字和字母的长度都视同为1处理，不满意可用按段首空格重排功能恢复!"),
        QStringLiteral("按给定行长重排本段"), QStringLiteral("30"));
    // A count below one would cut no piece at all and leave the paragraph as four spaces.
    if (!n || !kReflowLength.accepts(*n))
        return;
    // These two calls widen the selection across the caret's paragraph up to the surrounding
    // "\r\n" breaks, so reflowByCount sees the whole paragraph and the write-back replaces exactly
    // that paragraph.
    ed.span(QStringLiteral("\r\n"), false, true);
    ed.span(QStringLiteral("\r\n"), true, true);
    writeBackSelection(ed, textops::reflowByCount(ed.selText(), *n));
}

} // namespace

// The returned feature keeps a reference to ctx; it binds nothing until bind() is called on it.
std::unique_ptr<Feature> makeCleanupCommands(CommandContext &ctx)
{
    return std::make_unique<CleanupCommands>(ctx);
}

} // namespace app
