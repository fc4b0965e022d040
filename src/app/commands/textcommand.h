// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>

namespace app {

// What a command does to a text: the whole text (CR LF paragraph breaks) and the command's arguments
// in, the new text out, or nullopt with *error set for arguments it cannot use. Generators read no
// input: they get an empty text.
using TextOperation = std::function<std::optional<QString>(const QString &text, const QStringList &args, QString *error)>;

// Whether a command may work on parts of a text at once, each part ending at a paragraph break,
// and how: the parts joined in order give the whole text's result when each part keeps its CR LF
// (AfterBreak: maps of characters, dropping lines) or when the break between parts is left out
// (AtBreak: commands that close every line they write with CR LF). Paired: as AfterBreak, for a
// command that writes a blank line between what it makes of two neighbouring lines that are not
// blank (pinyin over its text); the joined parts get that blank line where a part ends and the next
// begins with such lines, and a last part of one line without a break (which such a command writes
// another way) stays with the part before it.
enum class ParagraphSplit { None, AfterBreak, AtBreak, Paired };

// How the parts of a ParagraphSplit::Paired run are cut and joined again: one rule for a run over a
// text in memory (runCommand) and for one over a file read piece by piece (streamCommand).
namespace paired {

// A last part of one line without a break is written another way than the same line with more
// after it: it stays with the part before it. ends holds where each part of text ends, the last at
// the end of text; a QStringView or the file's bytes, whose line breaks are bytes of their own.
template <typename Ends, typename Text>
void keepUnbrokenTail(Ends &ends, Text text)
{
    if (ends.size() < 2)
        return;
    const Text last = text.sliced(ends[ends.size() - 2]);
    if (std::none_of(last.begin(), last.end(), [](auto c) { return c == u'\r' || c == u'\n'; }))
        ends.erase(ends.end() - 2);
}

// What the join needs to know of a part, taken before it is run: whether its first line, and its
// last line (the one before the part's final break, if any), holds more than blanks.
struct Edges {
    bool textAtStart = false;
    bool textAtEnd = false;
};
Edges edgesOf(QStringView part);

// The results of two neighbouring parts are joined by a line break where the first part ends with a
// line of text and the next begins with one: the blank line a run over both would write there.
inline bool breakBetween(Edges before, Edges after)
{
    return before.textAtEnd && after.textAtStart;
}

} // namespace paired

// One row of a command family's table: the menu item it belongs to and, when quillet-text offers it
// too, the name it has there. The menu command and quillet-text run the same operation, so what an
// argument may be is decided once, in the operation.
struct TextCommand {
    const char *item;          // the menu item's objectName in the command table: "mnedelstring_1"
    const char *name = "";     // quillet-text name, kebab-case; empty when only the menu has it
    const char *args = "";     // for the help line: "N", "COL N", "[MARKS]"
    int minArgs = 0;
    int maxArgs = 0;
    bool generator = false;
    TextOperation run;
    const char *variant = "";  // tells two commands of one menu item apart in the help
    // The (only) argument names a file the command reads when it runs: a file that cannot be read
    // is a failure of that run, not a wrong argument.
    bool argumentIsFile = false;
    // Checks the arguments alone, for a command whose run may fail for what it reads (a dictionary
    // file it is told of, a word its data lacks): a wrong argument is a usage error before any input
    // is read, while a run that fails once the arguments passed is a failure of that run.
    bool (*checkArgs)(const QStringList &args, QString *error) = nullptr;
    // The command writes the name of its output's encoding into its result: it is told that
    // encoding as a last argument "--charset=utf-8|gb18030|utf-16".
    bool outputCharset = false;
    ParagraphSplit split = ParagraphSplit::None;
    // With AfterBreak: the result for a line is also the join of the results for its sentences (a
    // conversion by phrases), so a line may be cut after a sentence end as well.
    bool sentences = false;
    // A command that only drops whole lines and leaves the others as they are may say from a line's
    // UTF-8 bytes (without its break) whether it stays, so a UTF-8 file can be filtered unread.
    bool (*keepsUtf8Line)(QByteArrayView line) = nullptr;

    QString commandName() const { return QString::fromLatin1(name); }
    // The menu item's caption as the help shows it: without its access key and dots.
    QString caption() const;
};

// Runs command over text. A command that may be split (TextCommand::split) runs on parts paragraphs
// apart, parts at a time on their own threads, and its results are joined in order; parts 0 takes
// one per processor core for a text large enough to gain from it, 1 runs it whole.
std::optional<QString> runCommand(const TextCommand &command, const QString &text, const QStringList &args, QString *error,
                                  int parts = 0);

// The row of item (the first, when several share it); the program's own tables always have it.
const TextCommand &commandOf(std::span<const TextCommand> table, const char *item);
// The row quillet-text knows as name.
const TextCommand &commandNamed(std::span<const TextCommand> table, const char *name);

// A menu caption without its "&" access key, a trailing "(&X)" and the dots of an item that asks.
QString plainCaption(const QString &caption);

// Parses a whole number argument; nullopt (with a message) when it is not one.
std::optional<int> intArgument(const QString &arg, const QString &what, QString *error);

// A whole-number argument and the least value it may take. The menu checks the answer it asked for
// with the same rule before it asks the next question.
struct NumberRule {
    const char *name; // "N", "COL"
    int least;

    bool accepts(int n) const { return n >= least; }
    std::optional<int> parse(const QString &arg, QString *error) const;
};

} // namespace app
