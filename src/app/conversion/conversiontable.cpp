// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/conversion/conversiontable.h"

#include "textops/convert.h"
#include "textops/decorate.h"
#include "textops/layout.h"
#include "textops/linecuts.h"

using namespace Qt::StringLiterals;

namespace app {

namespace {

using Result = std::optional<QString>;
using Args = const QStringList &;

// Clone and the lists build as much text as the count asks for; a count mistyped by a few digits must
// end the command instead of exhausting memory on a text the editor could not hold anyway.
constexpr qint64 kLongestInsert = qint64(1) << 26;

// Estimates the list as count items of at most count's own digits plus two more characters each,
// in 64 bits so the product cannot overflow: a count of 10,000,000 gives 10,000,000 × (8 + 2) =
// 100,000,000, above 2^26 = 67,108,864, and is refused.
bool listFits(int count) { return qint64(count) * (QString::number(count).size() + 2) <= kLongestInsert; }

bool cloneFits(const QString &text, int copies)
{
    // A count of zero or less always passes. Otherwise the text's length is taken copies + 1
    // times: a 1,000-character text with 100,000 copies needs 100,001,000 characters and is
    // refused.
    return copies <= 0 || (qint64(copies) + 1) * text.size() <= kLongestInsert;
}

// Rows to columns and back keep the lines they were given and put the rearranged ones after them.
QString keepAndAppend(const QString &lines, const QString &rearranged)
{
    // The CR LF matches the line breaks the line commands work in.
    return lines + u"\r\n"_s + rearranged;
}

// Wraps a function of the whole text as a command that ignores its arguments and cannot fail.
TextOperation whole(QString (*op)(const QString &))
{
    return [op](const QString &text, Args, QString *) { return Result(op(text)); };
}

TextOperation lineMarks(textops::MarkPlace place)
{
    // The mark is the first argument; value(0) gives an empty string if it is missing.
    return [place](const QString &text, Args args, QString *) {
        return Result(textops::markLines(textops::splitLines(text), args.value(0), place));
    };
}

TextOperation list(QString (*op)(int))
{
    // The generators ignore the given text. The count comes only from the first argument.
    return [op](const QString &, Args args, QString *error) -> Result {
        const std::optional<int> count = kRepeatCount.parse(args.value(0), error);
        // On a failed parse the command ends with nullopt and leaves the message to kRepeatCount.
        if (!count)
            return std::nullopt;
        // This check comes after the parse, so the count it sees is never negative.
        if (!listFits(*count)) {
            *error = u"N 太大"_s;
            return std::nullopt;
        }
        return op(*count);
    };
}

} // namespace

std::span<const TextCommand> conversionTable()
{
    // A function-local static built once, on the first call. The returned span points into it and
    // stays valid for the rest of the program. Fields an entry does not name keep their defaults.
    static const TextCommand kTable[] = {
        {.item = "mnesb", .name = "upper", .run = whole(textops::toUpperCase), .split = ParagraphSplit::AfterBreak},
        {.item = "mnebs", .name = "lower", .run = whole(textops::toLowerCase), .split = ParagraphSplit::AfterBreak},
        {.item = "mneabs", .name = "proper", .run = whole(textops::toProperCase), .split = ParagraphSplit::AfterBreak},
        {.item = "mneqbj_0", .name = "to-halfwidth", .run = whole(textops::toHalfWidth), .split = ParagraphSplit::AfterBreak},
        {.item = "mneqbj_1", .name = "to-fullwidth", .run = whole(textops::toFullWidth), .split = ParagraphSplit::AfterBreak},
        {.item = "mntjftzhjf_0", .name = "s2t", .run = whole(textops::toTraditional), .split = ParagraphSplit::AfterBreak,
         .sentences = true},
        {.item = "mntjftzhjf_1", .name = "t2s", .run = whole(textops::toSimplified), .split = ParagraphSplit::AfterBreak,
         .sentences = true},
        {.item = "mnehl_0", .name = "rows-to-columns",
         .run = [](const QString &text, Args, QString *) { return Result(keepAndAppend(text, textops::rowsToColumns(text))); }},
        // A width of 0 asks for the halves.
        {.item = "mnehl_1", .name = "columns-to-rows", .args = "[WIDTH]", .maxArgs = 1,
         .run = [](const QString &text, Args args, QString *error) -> Result {
             // With no argument the width stays 0.
             int width = 0;
             if (!args.isEmpty()) {
                 const std::optional<int> w = intArgument(args[0], u"WIDTH"_s, error);
                 if (!w)
                     return std::nullopt;
                 // Zero is allowed here because it has its own meaning; only negative widths are
                 // refused.
                 if (*w < 0) {
                     *error = u"WIDTH 不能是负数"_s;
                     return std::nullopt;
                 }
                 width = *w;
             }
             return keepAndAppend(text, textops::columnsToRows(text, width));
         }},
        {.item = "mnefanzhuan", .name = "reverse", .run = whole(textops::reverseText)},
        {.item = "mnexword", .name = "clone", .args = "N", .minArgs = 1, .maxArgs = 1,
         .run = [](const QString &text, Args args, QString *error) -> Result {
             // Zero copies passes the parse and the size check.
             const std::optional<int> copies = kRepeatCount.parse(args.value(0), error);
             if (!copies)
                 return std::nullopt;
             if (!cloneFits(text, *copies)) {
                 *error = u"N 太大"_s;
                 return std::nullopt;
             }
             return textops::cloneText(text, *copies);
         }},
        {.item = "mniwordspace", .name = "space-chars", .run = whole(textops::spaceCharacters)},
        {.item = "mnispline_0", .name = "blank-after-paragraphs", .run = whole(textops::blankAfterParagraphs)},
        {.item = "mnispline_1", .name = "blank-after-lines", .run = [](const QString &text, Args, QString *) {
             // Unlike blank-after-paragraphs, this one first splits the text into lines.
             return Result(textops::blankAfterLines(textops::splitLines(text)));
         }},
        {.item = "mniqitahh_0", .name = "head-mark", .args = "MARK", .minArgs = 1, .maxArgs = 1,
         .run = lineMarks(textops::MarkPlace::Head)},
        {.item = "mniqitahh_1", .name = "tail-mark", .args = "MARK", .minArgs = 1, .maxArgs = 1,
         .run = lineMarks(textops::MarkPlace::Tail)},
        {.item = "mniwordline", .name = "insert-at", .args = "COL TEXT", .minArgs = 2, .maxArgs = 2,
         .run = [](const QString &text, Args args, QString *error) -> Result {
             const std::optional<int> column = intArgument(args.value(0), u"COL"_s, error);
             if (!column)
                 return std::nullopt;
             // kInsertColumn counts from 1, so 0 and negative columns are refused here.
             if (!kInsertColumn.accepts(*column)) {
                 *error = u"COL 从 1 数起"_s;
                 return std::nullopt;
             }
             // Converts to the zero-based column the line code takes: COL 1 becomes 0.
             return textops::insertInLines(textops::splitLines(text), *column - 1, args.value(1));
         }},
        {.item = "mniword_0", .name = "number-list", .args = "N", .minArgs = 1, .maxArgs = 1, .generator = true,
         .run = list(textops::numberedList)},
        {.item = "mniword_1", .name = "letter-list", .args = "N", .minArgs = 1, .maxArgs = 1, .generator = true,
         .run = list(textops::letteredList)},
        {.item = "mnifenge", .name = "separator-line", .args = "[CHAR]", .maxArgs = 1, .generator = true,
         .run = [](const QString &, Args args, QString *) { return Result(textops::separatorLine(args.value(0))); }},
    };
    // The array converts to a span of all its entries.
    return kTable;
}

} // namespace app
