// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cleanup/cleanuptable.h"

#include "textops/cleanup.h"
#include "textops/linecuts.h"
#include "textops/reflow.h"

#include <algorithm>

namespace app {

namespace {

using Result = std::optional<QString>;
using Args = const QStringList &;

// Adapts a one-argument text function into a TextOperation that ignores its arguments and never
// fails.
TextOperation whole(QString (*f)(const QString &))
{
    return [f](const QString &text, Args, QString *) { return Result(f(text)); };
}

// Parses the first argument with kCutCount and runs f over the text split into lines. A bad count
// returns nullopt, and f may still refuse on its own.
TextOperation cut(std::optional<QString> (*f)(const QStringList &, int))
{
    return [f](const QString &text, Args args, QString *error) -> Result {
        const std::optional<int> n = kCutCount.parse(args.value(0), error);
        return n ? f(textops::splitLines(text), *n) : std::nullopt;
    };
}

TextOperation atCharacter(textops::CharacterCut how)
{
    return [how](const QString &text, Args args, QString *error) -> Result {
        // A missing argument reads as an empty string through value(0), so no character is found
        // and the error below is reported.
        const std::optional<char32_t> ch = textops::firstCharacter(args.value(0));
        if (!ch) {
            *error = QStringLiteral("X 须为一个字符");
            return std::nullopt;
        }
        return textops::cutAtCharacter(textops::splitLines(text), *ch, how);
    };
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

std::span<const TextCommand> cleanupTable()
{
    using textops::CharacterCut;
    // Built once and kept for the program's life, so the returned span stays valid. Two rows share
    // mnedelstring_0; the menu picks between them by name. Rows whose split is not None can be run
    // a piece at a time, and keepsUtf8Line lets blank-line deletion decide on raw UTF-8 lines.
    static const TextCommand kTable[] = {
        {.item = "mnedelstring_0", .name = "delete-chars", .args = "CHARS", .minArgs = 1, .maxArgs = 1,
         .run = [](const QString &text, Args args, QString *error) -> Result {
             if (args.value(0).isEmpty()) {
                 *error = QStringLiteral("delete-chars 须至少给出一个字符");
                 return std::nullopt;
             }
             return textops::deleteCharacters(text, args[0]);
         }},
        {.item = "mnedelstring_0", .name = "delete-string", .args = "TEXT", .minArgs = 1, .maxArgs = 1,
         .run = [](const QString &text, Args args, QString *) { return Result(textops::deleteString(text, args.value(0))); },
         .variant = "选定文本"},
        {.item = "mnedelstring_1", .name = "delete-blank-lines", .run = whole(textops::removeBlankLines), .split = ParagraphSplit::AfterBreak,
         .keepsUtf8Line = [](QByteArrayView line) { return !textops::isBlankUtf8Line(line); }},
        {.item = "mnedelstring_2", .name = "trim-leading", .run = whole(textops::trimLineStarts), .split = ParagraphSplit::AtBreak},
        {.item = "mnedelstring_3", .name = "trim-trailing", .run = whole(textops::trimLineEnds), .split = ParagraphSplit::AtBreak},
        {.item = "mnedelstring_4", .name = "delete-inner-spaces", .run = whole(textops::removeInnerSpaces), .split = ParagraphSplit::AtBreak},
        {.item = "mnedelstring_5", .name = "join-lines", .run = whole(textops::removeLineBreaks)},
        {.item = "mnedelxword_0", .name = "cut-first", .args = "N", .minArgs = 1, .maxArgs = 1, .run = cut(textops::cutLineStarts), .split = ParagraphSplit::AtBreak},
        {.item = "mnedelxword_1", .name = "cut-last", .args = "N", .minArgs = 1, .maxArgs = 1, .run = cut(textops::cutLineEnds), .split = ParagraphSplit::AtBreak},
        {.item = "mnedelxword_2", .name = "cut-middle", .args = "COL N", .minArgs = 2, .maxArgs = 2,
         .run = [](const QString &text, Args args, QString *error) -> Result {
             const std::optional<int> column = kCutColumn.parse(args.value(0), error);
             // The count is parsed only when the column was valid, so the error names the first
             // bad argument and is not overwritten by the second.
             const std::optional<int> n = column ? kCutCount.parse(args.value(1), error) : std::nullopt;
             if (!n)
                 return std::nullopt;
             return textops::cutLineMiddles(textops::splitLines(text), *column, *n);
         }, .split = ParagraphSplit::AtBreak},
        {.item = "mnekillxword_0", .name = "cut-before", .args = "X", .minArgs = 1, .maxArgs = 1,
         .run = atCharacter(CharacterCut::KeepFromLast)},
        {.item = "mnekillxword_1", .name = "cut-after", .args = "X", .minArgs = 1, .maxArgs = 1,
         .run = atCharacter(CharacterCut::KeepBeforeFirst)},
        {.item = "mnekillxword_2", .name = "drop-lines-with", .args = "X", .minArgs = 1, .maxArgs = 1,
         .run = atCharacter(CharacterCut::DropLinesWith)},
        {.item = "mnekillxword_3", .name = "keep-lines-with", .args = "X", .minArgs = 1, .maxArgs = 1,
         .run = atCharacter(CharacterCut::KeepLinesWith)},
        {.item = "mnsdlcp_0", .name = "reflow-smart", .run = whole(textops::smartReflow)},
        {.item = "mnsdlcp_1", .name = "indent-paragraphs", .run = whole(textops::indentParagraphs)},
        // No marks at all joins everything; only a missing argument means the usual ones.
        {.item = "mnsdlcp_2", .name = "reflow-punct", .args = "[MARKS]", .maxArgs = 1,
         .run = [](const QString &text, Args args, QString *) {
             // A missing argument means the usual marks. An empty first argument means no marks at
             // all, which joins every line into one.
             return Result(textops::reflowByEndMarks(text, args.isEmpty() ? textops::defaultEndMarks() : args[0]));
         }},
        {.item = "mnsdlcp_3", .run = [](const QString &text, Args, QString *) {
             // This row has no name, so it is reached only through its menu item.
             return Result(textops::joinDisplayLines(textops::splitLines(text)));
         }},
        {.item = "mnsdlcp_6", .name = "reflow-count", .args = "N", .minArgs = 1, .maxArgs = 1,
         .run = [](const QString &text, Args args, QString *error) -> Result {
             const std::optional<int> n = kReflowLength.parse(args.value(0), error);
             if (!n)
                 return std::nullopt;
             // Unlike the menu item, which reflows only the caret's paragraph, this reflows every
             // paragraph of the text.
             return reflowEachParagraph(text, *n);
         }},
    };
    return kTable;
}

} // namespace app
