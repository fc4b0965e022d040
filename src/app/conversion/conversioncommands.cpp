// SPDX-License-Identifier: GPL-3.0-or-later
// Menu and command-line commands of the case, width and script conversion, line layout and line decorations.
#include "app/conversion/conversioncommands.h"
#include "app/commands/writeback.h"
#include "app/commands/commandmap.h"
#include "app/settings/settingsstore.h"
#include "app/commands/textcommand.h"
#include "platform/displayline.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "textops/convert.h"
#include "textops/decorate.h"
#include "textops/layout.h"
#include "textops/lines.h"

#include <QColor>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace app {

namespace {

using Icon = platform::Prompter::Icon;
using Buttons = platform::Prompter::Buttons;

// Clone and the lists build as much text as the count asks for; a count mistyped by a few digits must
// end the command instead of exhausting memory on a text the editor could not hold anyway.
constexpr qint64 kLongestInsert = qint64(1) << 26;

const QString kCrLf = u"\r\n"_s;

// Rows to columns and back keep the selected lines and put the rearranged ones after them.
QString keepAndAppend(const QString &selected, const QString &rearranged)
{
    return selected + kCrLf + rearranged;
}

bool listFits(int count) { return qint64(count) * (QString::number(count).size() + 2) <= kLongestInsert; }

bool cloneFits(const QString &text, int copies)
{
    return copies <= 0 || (qint64(copies) + 1) * text.size() <= kLongestInsert;
}

// Every display line of the control, read once.
QStringList displayLines(const platform::EditorControl &editor)
{
    const int count = editor.lineCount();
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(platform::readDisplayLine(editor, i));
    return lines;
}

// The caret's column as the status bar shows it (1-based, at the end of the selection).
int caretColumn(const platform::EditorControl &editor)
{
    const int end = editor.selStart() + editor.selLength();
    return end - editor.lineIndex(editor.lineFromChar(end)) + 1;
}

// A file's paragraphs stand for the display lines of the window; the editor reads a lone CR or LF as a
// paragraph break too, so the command line does the same.
QStringList paragraphs(const QString &text)
{
    QStringList lines;
    for (QStringView line : textops::linesOf(text))
        lines.append(line.toString());
    return lines;
}

QString withCrLf(const QString &text) { return paragraphs(text).join(kCrLf); }

// Every selection command of the sub-menus: the converted selection replaces the selection.
void bindSelection(CommandMap &map, CommandContext &ctx, const QString &name, QString (*op)(const QString &))
{
    map.bind(name, [&ctx, op] { writeBackSelection(ctx.editor, op(ctx.editor.selText())); });
}

void bindConversion(CommandMap &map, CommandContext &ctx)
{
    bindSelection(map, ctx, u"mnesb"_s, textops::toUpperCase);
    bindSelection(map, ctx, u"mnebs"_s, textops::toLowerCase);
    bindSelection(map, ctx, u"mneabs"_s, textops::toProperCase);
    for (int i = 0; i < 2; ++i) {
        map.bind(u"mneqbj_%1"_s.arg(i), [&ctx, i] {
            if (ctx.editor.selLength() <= 0) {
                ctx.prompter.message(u"请选定对象后再执行本操作"_s, Buttons::Ok, Icon::Information, u"提示"_s);
                return;
            }
            const QString sel = ctx.editor.selText();
            writeBackSelection(ctx.editor, i == 0 ? textops::toHalfWidth(sel) : textops::toFullWidth(sel));
        });
    }
    map.bind(u"mntjftzhjf_0"_s, [&ctx] { rewriteSelectionOrText(ctx.editor, textops::toTraditional); });
    map.bind(u"mntjftzhjf_1"_s, [&ctx] { rewriteSelectionOrText(ctx.editor, textops::toSimplified); });
}

void bindLayout(CommandMap &map, CommandContext &ctx)
{
    map.bind(u"mnehl_0"_s, [&ctx] {
        const QString sel = ctx.editor.selText();
        writeBackSelection(ctx.editor, keepAndAppend(sel, textops::rowsToColumns(sel)));
    });
    map.bind(u"mnehl_1"_s, [&ctx] {
        const QString sel = ctx.editor.selText();
        int width = 0;
        if (!sel.isEmpty()) {
            const int proposed = textops::columnsToRowsDefaultWidth(sel);
            const std::optional<QString> answer =
                ctx.prompter.input(u"请输入左列宽度，默认为每行的一半"_s, u"输入左列宽度"_s, QString::number(proposed));
            if (!answer)
                return;
            // Anything but a number asks for the halves, as 0 does.
            bool ok = false;
            const double v = answer->trimmed().toDouble(&ok);
            if (ok && std::abs(v) < 1e9)
                width = int(std::lround(v));
            if (width < 0)
                return;
        }
        writeBackSelection(ctx.editor, keepAndAppend(sel, textops::columnsToRows(sel, width)));
    });
    for (int i = 0; i < 2; ++i) {
        map.bind(u"mnemoveline_%1"_s.arg(i), [&ctx, i] {
            // From the start of the caret's paragraph; only that first line moves.
            ctx.editor.span(u"\n"_s, false, true);
            const QString sel = ctx.editor.selText();
            writeBackSelection(ctx.editor, i == 0 ? textops::shiftRight(sel) : textops::shiftLeft(sel));
        });
    }
    bindSelection(map, ctx, u"mnefanzhuan"_s, textops::reverseText);
    map.bind(u"mnexword"_s, [&ctx] {
        const QString sel = ctx.editor.selText();
        if (sel.isEmpty())
            return;
        const std::optional<int> copies = askNumber(ctx.prompter, u"你想插入多少个："_s + sel, u"插入连续字符串"_s, u"10"_s);
        if (!copies || !cloneFits(sel, *copies))
            return;
        writeBackSelection(ctx.editor, textops::cloneText(sel, *copies));
    });
}

void bindDecorations(CommandMap &map, CommandContext &ctx)
{
    map.bind(u"mniwordspace"_s, [&ctx] {
        if (ctx.editor.selLength() <= 0) {
            ctx.editor.span(kCrLf, false, true);
            ctx.editor.span(kCrLf, true, true);
        }
        writeBackSelection(ctx.editor, textops::spaceCharacters(ctx.editor.selText()));
    });
    map.bind(u"mnifenge"_s, [&ctx] {
        const QString lineword = ctx.settings.read(u"setting"_s, u"lineword"_s);
        writeBackSelection(ctx.editor, ctx.editor.selText() + textops::separatorLine(lineword));
    });
    map.bind(u"mnsrengeys"_s, [&ctx] {
        const QString current = ctx.settings.read(u"setting"_s, u"lineword"_s);
        const std::optional<QString> answer = ctx.prompter.input(u"请输入分隔线的样式字符"_s, u"分隔线样式"_s, current);
        // Cancel keeps the setting; only an answer left empty asks for the hyphen.
        if (answer)
            ctx.settings.write(u"setting"_s, u"lineword"_s, textops::separatorSetting(*answer));
    });
    map.bind(u"mniwordline"_s, [&ctx] {
        const std::optional<int> column = askNumber(
            ctx.prompter, u"    请告诉我你要从每行的哪列开始插入！"_s + kCrLf, u"提示"_s,
            QString::number(caretColumn(ctx.editor)));
        if (!column || *column <= 0)
            return;
        const std::optional<QString> insert = ctx.prompter.input(
            u"    请输入要加到每行中的字符，注意本操作将对全文进行，并且是不可恢复的，操作前建议全文复制以防不测！"_s + kCrLf,
            u"提示"_s, QString::number(ctx.editor.selLength()));
        if (!insert)
            return;
        writeBackText(ctx.editor, textops::insertInLines(displayLines(ctx.editor), *column - 1, *insert));
    });
    map.bind(u"mnispline_0"_s, [&ctx] { rewriteText(ctx.editor, textops::blankAfterParagraphs); });
    map.bind(u"mnispline_1"_s, [&ctx] { writeBackText(ctx.editor, textops::blankAfterLines(displayLines(ctx.editor))); });
    for (int i = 0; i < 2; ++i) {
        map.bind(u"mniword_%1"_s.arg(i), [&ctx, i] {
            const std::optional<int> count = askNumber(ctx.prompter, u"你想插入几项或几行？"_s, u" 插入行首序号 "_s, u"10"_s);
            if (!count || !listFits(*count))
                return;
            writeBackSelection(ctx.editor, i == 0 ? textops::numberedList(*count) : textops::letteredList(*count));
        });
        map.bind(u"mniqitahh_%1"_s.arg(i), [&ctx, i] {
            const std::optional<QString> mark = ctx.prompter.input(
                u"    请输入要插入的符号，可以包含空格，但输入0则插入行号!"_s, u"插入首尾符号"_s, u"0"_s);
            if (!mark)
                return;
            const auto place = i == 0 ? textops::MarkPlace::Head : textops::MarkPlace::Tail;
            writeBackText(ctx.editor, textops::markLines(displayLines(ctx.editor), *mark, place));
        });
    }

    static const char16_t *const kTags[] = {u"&nbsp", u"<br>", u"<hr>", u"<li>"};
    for (int i = 0; i < 4; ++i) {
        map.bind(u"mninettag_%1"_s.arg(i), [&ctx, i] {
            writeBackSelection(ctx.editor, ctx.editor.selText() + QString::fromUtf16(kTags[i]));
        });
    }
    map.bind(u"mninettag_4"_s, [&ctx] {
        const std::optional<int> size = askNumber(
            ctx.prompter, u"    注意：本功能需要先选定文字，字号1-最小，7最大，默认为3"_s, u"插入字号标志"_s, u"3"_s);
        if (size)
            writeBackSelection(ctx.editor, textops::fontSizeTag(ctx.editor.selText(), *size));
    });
    // The colour dialog opens on the colour chosen last, as one dialog kept by the window would.
    auto lastColor = std::make_shared<QColor>(Qt::black);
    for (int i = 5; i < 7; ++i) {
        map.bind(u"mninettag_%1"_s.arg(i), [&ctx, i, lastColor] {
            if (ctx.editor.selLength() <= 0) {
                ctx.prompter.message(u"请先选定文字后再执行本操作!   "_s, Buttons::Ok, Icon::Information, u"提示"_s);
                return;
            }
            const std::optional<QColor> color = ctx.prompter.color(*lastColor);
            if (!color || !color->isValid())
                return;
            *lastColor = *color;
            const QColor rgb = color->toRgb();
            const QString hex = textops::colorToHex(quint32(rgb.red()) | quint32(rgb.green()) << 8 | quint32(rgb.blue()) << 16);
            const QString sel = ctx.editor.selText();
            writeBackSelection(ctx.editor, i == 5 ? textops::fontColorTag(sel, hex) : textops::backgroundColorTag(sel, hex));
        });
    }
}

using Result = std::optional<QString>;
using Args = const QStringList &;

// A command of the whole text that takes no arguments.
TextCommand plain(const char *name, const char *caption, QString (*op)(const QString &))
{
    return {QString::fromLatin1(name), QString(), QString::fromUtf8(caption), 0, 0, false,
            [op](const QString &text, Args, QString *) { return Result(op(text)); }};
}

TextCommand lineMarks(const char *name, const char *caption, textops::MarkPlace place)
{
    return {QString::fromLatin1(name), u"MARK"_s, QString::fromUtf8(caption), 1, 1, false,
            [place](const QString &text, Args args, QString *) {
                return Result(textops::markLines(paragraphs(text), args[0], place));
            }};
}

TextCommand list(const char *name, const char *caption, QString (*op)(int))
{
    return {QString::fromLatin1(name), u"N"_s, QString::fromUtf8(caption), 1, 1, true,
            [op](const QString &, Args args, QString *error) -> Result {
                const std::optional<int> count = intArgument(args[0], u"N"_s, error);
                if (!count)
                    return std::nullopt;
                if (!listFits(*count)) {
                    *error = u"N is too large"_s;
                    return std::nullopt;
                }
                return op(*count);
            }};
}

} // namespace

QList<TextCommand> conversionTextCommands()
{
    return {
        plain("upper", "小写变大写", textops::toUpperCase),
        plain("lower", "大写变小写", textops::toLowerCase),
        plain("proper", "首字母大写", textops::toProperCase),
        plain("to-halfwidth", "全角变半角", textops::toHalfWidth),
        plain("to-fullwidth", "半角变全角", textops::toFullWidth),
        plain("s2t", "简体转繁体", textops::toTraditional),
        plain("t2s", "繁体转简体", textops::toSimplified),
        // The whole text stands for the selection: the lines stay and the rearranged ones follow.
        {u"rows-to-columns"_s, QString(), u"行换成列"_s, 0, 0, false,
         [](const QString &text, Args, QString *) {
             const QString lines = withCrLf(text);
             return Result(keepAndAppend(lines, textops::rowsToColumns(lines)));
         }},
        {u"columns-to-rows"_s, u"[WIDTH]"_s, u"列换成行"_s, 0, 1, false,
         [](const QString &text, Args args, QString *error) -> Result {
             int width = 0;
             if (!args.isEmpty()) {
                 const std::optional<int> w = intArgument(args[0], u"WIDTH"_s, error);
                 if (!w)
                     return std::nullopt;
                 if (*w < 0) {
                     *error = u"WIDTH must not be negative"_s;
                     return std::nullopt;
                 }
                 width = *w;
             }
             const QString lines = withCrLf(text);
             return keepAndAppend(lines, textops::columnsToRows(lines, width));
         }},
        plain("reverse", "翻转字串", textops::reverseText),
        {u"clone"_s, u"N"_s, u"克隆字串"_s, 1, 1, false,
         [](const QString &text, Args args, QString *error) -> Result {
             const std::optional<int> copies = intArgument(args[0], u"N"_s, error);
             if (!copies)
                 return std::nullopt;
             if (!cloneFits(text, *copies)) {
                 *error = u"N is too large"_s;
                 return std::nullopt;
             }
             return textops::cloneText(text, *copies);
         }},
        {u"space-chars"_s, QString(), u"字间空格"_s, 0, 0, false,
         [](const QString &text, Args, QString *) { return Result(textops::spaceCharacters(withCrLf(text))); }},
        {u"blank-after-paragraphs"_s, QString(), u"在每段后"_s, 0, 0, false,
         [](const QString &text, Args, QString *) { return Result(textops::blankAfterParagraphs(withCrLf(text))); }},
        {u"blank-after-lines"_s, QString(), u"在每行后"_s, 0, 0, false,
         [](const QString &text, Args, QString *) { return Result(textops::blankAfterLines(paragraphs(text))); }},
        lineMarks("head-mark", "行首符号", textops::MarkPlace::Head),
        lineMarks("tail-mark", "行尾符号", textops::MarkPlace::Tail),
        {u"insert-at"_s, u"COL TEXT"_s, u"行中字符"_s, 2, 2, false,
         [](const QString &text, Args args, QString *error) -> Result {
             const std::optional<int> column = intArgument(args[0], u"COL"_s, error);
             if (!column)
                 return std::nullopt;
             if (*column <= 0) {
                 *error = u"COL counts from 1"_s;
                 return std::nullopt;
             }
             return textops::insertInLines(paragraphs(text), *column - 1, args[1]);
         }},
        list("number-list", "数字序号", textops::numberedList),
        list("letter-list", "字母序号", textops::letteredList),
        {u"separator-line"_s, u"[CHAR]"_s, u"行间分隔线"_s, 0, 1, true,
         [](const QString &, Args args, QString *) {
             return Result(textops::separatorLine(args.isEmpty() ? QString() : args[0]));
         }},
    };
}

void bindConversionCommands(CommandMap &map, CommandContext &ctx)
{
    bindConversion(map, ctx);
    bindLayout(map, ctx);
    bindDecorations(map, ctx);
}

} // namespace app

namespace app {

std::unique_ptr<Feature> makeConversionCommands(CommandContext &ctx)
{
    struct Commands : Feature {
        CommandContext &ctx;
        explicit Commands(CommandContext &c) : ctx(c) {}
        void bind(CommandMap &map) override { bindConversionCommands(map, ctx); }
    };
    return std::make_unique<Commands>(ctx);
}

} // namespace app
