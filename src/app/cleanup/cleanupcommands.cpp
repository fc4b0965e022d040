// SPDX-License-Identifier: GPL-3.0-or-later
// Menu and command-line commands of the deletions, line cuts and filters, and paragraph reflow.
#include "app/cleanup/cleanupcommands.h"
#include "app/commands/writeback.h"
#include "app/commands/commandmap.h"
#include "app/commands/textcommand.h"
#include "platform/displayline.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "textops/cleanup.h"
#include "textops/linecuts.h"
#include "textops/reflow.h"

#include <algorithm>

namespace app {

namespace {

using platform::EditorControl;
using platform::Prompter;

const QString kTip = QStringLiteral("提示");

// The commands that walk "lines" walk what the window shows, so soft wraps become hard breaks.
QStringList displayLines(const EditorControl &editor)
{
    const int n = editor.lineCount();
    QStringList lines;
    lines.reserve(n);
    for (int i = 0; i < n; ++i)
        lines.append(platform::readDisplayLine(editor, i));
    return lines;
}

// The caret's column as the status bar shows it: 1-based, within the display line of the
// selection's end.
int caretColumn(const EditorControl &editor)
{
    const int end = editor.selStart() + editor.selLength();
    return end - editor.lineIndex(editor.lineFromChar(end)) + 1;
}

QString firstCharacterText(const QString &s)
{
    if (s.isEmpty())
        return {};
    return s.left(s.front().isHighSurrogate() && s.size() > 1 && s[1].isLowSurrogate() ? 2 : 1);
}

// ---- 删除 sub-menu ------------------------------------------------------------------------------

void deleteAllOfAKind(CommandContext &ctx)
{
    EditorControl &ed = ctx.editor;
    if (ed.selLength() > 0) {
        writeBackText(ed, textops::deleteString(ed.text(), ed.selText()));
        return;
    }
    const std::optional<QString> answer = ctx.prompter.input(
        QStringLiteral("    请输入你要删除的所有字符，本程序将按前后顺序对你输入的所有字符逐个进行删除，"
                       "比如你输入“1234567890”，那么本程序将把你当前编辑的文件当中的所有“1”、“2”、"
                       "……都删除掉，需要注意的是本操作不可恢复!"),
        kTip, QStringLiteral("1234567890"));
    if (!answer || answer->isEmpty())
        return;
    // One write for all the characters, so one Undo brings every one of them back.
    writeBackText(ed, textops::deleteCharacters(ed.text(), *answer));
}

void joinSelectedLines(CommandContext &ctx)
{
    const QString selected = ctx.editor.selText();
    if (selected.isEmpty()) {
        ctx.prompter.message(QStringLiteral("请选定文本段落后再执行本操作!\u3000"), Prompter::Buttons::Ok,
                             Prompter::Icon::Information, kTip);
        return;
    }
    writeBackSelection(ctx.editor, textops::removeLineBreaks(selected));
}

void deleteBeforeCaret(EditorControl &ed)
{
    ed.select(0, ed.selStart());
    writeBackSelection(ed, QString());
}

void deleteFromCaret(EditorControl &ed)
{
    const int start = ed.selStart();
    ed.select(start, ed.textLength() - start);
    writeBackSelection(ed, QString());
}

const QString kCountPrompt = QStringLiteral("    请输入要对每行删除的字符数，注意本操作将对全文进行，并且是不可恢复的，"
                                            "操作前建议全文复制以防不测！\r\n");

void cutEveryLine(CommandContext &ctx, int variant)
{
    EditorControl &ed = ctx.editor;
    int column = 0;
    if (variant == 2) {
        const std::optional<int> s = askNumber(ctx.prompter, QStringLiteral("    请告诉我你要从每行的哪列开始删除！\r\n"),
                                               kTip, QString::number(caretColumn(ed)));
        if (!s || *s <= 0)
            return;
        column = *s;
    }
    const std::optional<int> count = askNumber(ctx.prompter, kCountPrompt, kTip, QString::number(ed.selLength()));
    if (!count)
        return;
    const QStringList lines = displayLines(ed);
    const std::optional<QString> result = variant == 0   ? textops::cutLineStarts(lines, *count)
                                          : variant == 1 ? textops::cutLineEnds(lines, *count)
                                                         : textops::cutLineMiddles(lines, column, *count);
    if (result)
        writeBackText(ed, *result);
}

void cutAtCharacter(CommandContext &ctx, textops::CharacterCut cut)
{
    EditorControl &ed = ctx.editor;
    const std::optional<QString> answer = ctx.prompter.input(
        QStringLiteral("    请输入一个字符以删除其前或后的内容，注意如果输入多个则仅对第一个有效，"
                       "本操作将对全文进行，并且是不可恢复的！\r\n"),
        kTip, firstCharacterText(ed.selText()));
    const std::optional<char32_t> ch = textops::firstCharacter(answer.value_or(QString()));
    if (!ch)
        return;
    writeBackText(ed, textops::cutAtCharacter(displayLines(ed), *ch, cut));
}

// ---- 段落重排 sub-menu --------------------------------------------------------------------------

// An empty or cancelled answer is an empty list of marks: the run goes on and joins everything.
QString askEndMarks(Prompter &prompter)
{
    return prompter.input(QStringLiteral("请加入文件分段标记"), QStringLiteral("输入分段标记"), textops::defaultEndMarks())
        .value_or(QString());
}

void reflowCurrentParagraph(CommandContext &ctx)
{
    EditorControl &ed = ctx.editor;
    const std::optional<int> n = askNumber(
        ctx.prompter,
        QStringLiteral("     请先告诉我你想将本段按每行几个字进行重排？结果仅对当前光标所处段落有效，"
                       "并且将一个汉字和字母的长度都视同为1处理，不满意可用按段首空格重排功能恢复!"),
        QStringLiteral("按给定行长重排本段"), QStringLiteral("30"));
    // A count below one would cut no piece at all and leave the paragraph as four spaces.
    if (!n || *n <= 0)
        return;
    ed.span(QStringLiteral("\r\n"), false, true);
    ed.span(QStringLiteral("\r\n"), true, true);
    writeBackSelection(ed, textops::reflowByCount(ed.selText(), *n));
}

// ---- quillet-text --------------------------------------------------------------------------------

// The tool hands over a file's text as read, while the editor makes every CR, LF and CR LF a
// paragraph break. The commands count lines as paragraphs, so the breaks become CR LF first, and the
// result keeps them, as a document saved from the window would.
QString asParagraphs(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            out.append(QStringLiteral("\r\n"));
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

using Op = std::function<std::optional<QString>(const QString &text, const QStringList &args, QString *error)>;

TextCommand command(const char *name, const char *args, const char *caption, int minArgs, int maxArgs, Op op)
{
    auto run = [op = std::move(op)](const QString &text, const QStringList &args, QString *error) {
        return op(asParagraphs(text), args, error);
    };
    return {QString::fromUtf8(name), QString::fromUtf8(args), QString::fromUtf8(caption), minArgs, maxArgs, false, run};
}

TextCommand simple(const char *name, const char *caption, QString (*f)(const QString &))
{
    return command(name, "", caption, 0, 0, [f](const QString &text, const QStringList &, QString *) {
        return std::optional<QString>(f(text));
    });
}

std::optional<int> countArgument(const QString &arg, const QString &what, int least, QString *error)
{
    const std::optional<int> n = intArgument(arg, what, error);
    if (n && *n < least) {
        *error = QStringLiteral("%1 must be %2 or more, not %3").arg(what).arg(least).arg(*n);
        return std::nullopt;
    }
    return n;
}

std::optional<char32_t> characterArgument(const QString &arg, QString *error)
{
    const std::optional<char32_t> ch = textops::firstCharacter(arg);
    if (!ch)
        *error = QStringLiteral("X must be a character");
    return ch;
}

TextCommand cutCommand(const char *name, const char *caption, std::optional<QString> (*cut)(const QStringList &, int))
{
    return command(name, "N", caption, 1, 1, [cut](const QString &text, const QStringList &args, QString *error) {
        const std::optional<int> n = countArgument(args[0], QStringLiteral("N"), 0, error);
        return n ? cut(textops::splitLines(text), *n) : std::nullopt;
    });
}

TextCommand characterCommand(const char *name, const char *caption, textops::CharacterCut cut)
{
    return command(name, "X", caption, 1, 1, [cut](const QString &text, const QStringList &args, QString *error) {
        const std::optional<char32_t> ch = characterArgument(args[0], error);
        return ch ? std::optional<QString>(textops::cutAtCharacter(textops::splitLines(text), *ch, cut)) : std::nullopt;
    });
}

// The menu command rewrites the paragraph of the caret; here every paragraph with text in it is
// rewritten the same way, each followed by its own line break as in the window.
QString reflowEachParagraph(const QString &text, int n)
{
    QString out;
    const QStringList paragraphs = textops::splitLines(text);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString &p = paragraphs[i];
        const bool blank = std::all_of(p.cbegin(), p.cend(), [](QChar c) { return c == u' ' || c == u'\u3000'; });
        out.append(blank ? p : textops::reflowByCount(p, n));
        if (i + 1 < paragraphs.size())
            out.append(QStringLiteral("\r\n"));
    }
    return out;
}

} // namespace

QList<TextCommand> cleanupTextCommands()
{
    using textops::CharacterCut;
    return {
        command("delete-chars", "CHARS", "所有同类字符", 1, 1,
                [](const QString &text, const QStringList &args, QString *error) -> std::optional<QString> {
                    if (args[0].isEmpty()) {
                        *error = QStringLiteral("delete-chars needs at least one character");
                        return std::nullopt;
                    }
                    return textops::deleteCharacters(text, args[0]);
                }),
        command("delete-string", "TEXT", "所有同类字符(选定文本)", 1, 1,
                [](const QString &text, const QStringList &args, QString *) {
                    return std::optional<QString>(textops::deleteString(text, args[0]));
                }),
        simple("delete-blank-lines", "所有多余空行", textops::removeBlankLines),
        simple("trim-leading", "行首多余空格", textops::trimLineStarts),
        simple("trim-trailing", "行尾多余空格", textops::trimLineEnds),
        simple("delete-inner-spaces", "段内多余空格", textops::removeInnerSpaces),
        simple("join-lines", "块内多余回车", textops::removeLineBreaks),
        cutCommand("cut-first", "每行前N个字符", textops::cutLineStarts),
        cutCommand("cut-last", "每行后N个字符", textops::cutLineEnds),
        command("cut-middle", "COL N", "每行中N个字符", 2, 2,
                [](const QString &text, const QStringList &args, QString *error) -> std::optional<QString> {
                    const std::optional<int> column = countArgument(args[0], QStringLiteral("COL"), 1, error);
                    const std::optional<int> n = column ? countArgument(args[1], QStringLiteral("N"), 0, error) : std::nullopt;
                    if (!n)
                        return std::nullopt;
                    return textops::cutLineMiddles(textops::splitLines(text), *column, *n);
                }),
        characterCommand("cut-before", "每行某字符前所有内容", CharacterCut::KeepFromLast),
        characterCommand("cut-after", "每行某字符后所有内容", CharacterCut::KeepBeforeFirst),
        characterCommand("drop-lines-with", "所有含有某字符的行", CharacterCut::DropLinesWith),
        characterCommand("keep-lines-with", "所有不含某字符的行", CharacterCut::KeepLinesWith),
        simple("reflow-smart", "智能段落重排", textops::smartReflow),
        simple("indent-paragraphs", "所有段首加空格", textops::indentParagraphs),
        command("reflow-punct", "[MARKS]", "按段末标点重排", 0, 1,
                [](const QString &text, const QStringList &args, QString *) {
                    return std::optional<QString>(
                        textops::reflowByEndMarks(text, args.isEmpty() ? textops::defaultEndMarks() : args[0]));
                }),
        command("reflow-count", "N", "按给定字数重排选定段", 1, 1,
                [](const QString &text, const QStringList &args, QString *error) -> std::optional<QString> {
                    const std::optional<int> n = countArgument(args[0], QStringLiteral("N"), 1, error);
                    if (!n)
                        return std::nullopt;
                    return reflowEachParagraph(text, *n);
                }),
    };
}

void bindCleanupCommands(CommandMap &map, CommandContext &ctx)
{
    using textops::CharacterCut;
    EditorControl &ed = ctx.editor;
    auto whole = [&ed](QString (*f)(const QString &)) { return [&ed, f] { rewriteText(ed, f); }; };

    map.bind(QStringLiteral("mnedele"), [&ed] { writeBackSelection(ed, QString()); });
    // 全选 (mneall) is the window's own.

    map.bind(QStringLiteral("mnedelstring_0"), [&ctx] { deleteAllOfAKind(ctx); });
    map.bind(QStringLiteral("mnedelstring_1"), whole(textops::removeBlankLines));
    map.bind(QStringLiteral("mnedelstring_2"), whole(textops::trimLineStarts));
    map.bind(QStringLiteral("mnedelstring_3"), whole(textops::trimLineEnds));
    map.bind(QStringLiteral("mnedelstring_4"), whole(textops::removeInnerSpaces));
    map.bind(QStringLiteral("mnedelstring_5"), [&ctx] { joinSelectedLines(ctx); });
    map.bind(QStringLiteral("mnedelstring_7"), [&ed] { deleteBeforeCaret(ed); });
    map.bind(QStringLiteral("mnedelstring_8"), [&ed] { deleteFromCaret(ed); });

    for (int i = 0; i < 3; ++i)
        map.bind(QStringLiteral("mnedelxword_%1").arg(i), [&ctx, i] { cutEveryLine(ctx, i); });
    const CharacterCut cuts[] = {CharacterCut::KeepFromLast, CharacterCut::KeepBeforeFirst,
                                 CharacterCut::DropLinesWith, CharacterCut::KeepLinesWith};
    for (int i = 0; i < 4; ++i)
        map.bind(QStringLiteral("mnekillxword_%1").arg(i), [&ctx, cut = cuts[i]] { cutAtCharacter(ctx, cut); });

    map.bind(QStringLiteral("mnsdlcp_0"), whole(textops::smartReflow));
    map.bind(QStringLiteral("mnsdlcp_1"), whole(textops::indentParagraphs));
    map.bind(QStringLiteral("mnsdlcp_2"), [&ctx] {
        const QString marks = askEndMarks(ctx.prompter);
        rewriteText(ctx.editor, [&marks](const QString &t) { return textops::reflowByEndMarks(t, marks); });
    });
    map.bind(QStringLiteral("mnsdlcp_3"),
             [&ed] { writeBackText(ed, textops::joinDisplayLines(displayLines(ed))); });
    map.bind(QStringLiteral("mnsdlcp_5"), [&ctx] {
        const QString marks = askEndMarks(ctx.prompter);
        writeBackSelection(ctx.editor, textops::reflowByEndMarks(ctx.editor.selText(), marks));
    });
    map.bind(QStringLiteral("mnsdlcp_6"), [&ctx] { reflowCurrentParagraph(ctx); });
}

} // namespace app

namespace app {

std::unique_ptr<Feature> makeCleanupCommands(CommandContext &ctx)
{
    struct Commands : Feature {
        CommandContext &ctx;
        explicit Commands(CommandContext &c) : ctx(c) {}
        void bind(CommandMap &map) override { bindCleanupCommands(map, ctx); }
    };
    return std::make_unique<Commands>(ctx);
}

} // namespace app
