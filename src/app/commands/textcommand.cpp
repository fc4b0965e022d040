// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands/textcommand.h"

#include "app/commands/commandtable.h"
#include "textcore/chars.h"

#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace app {

namespace {

// Part boundaries: each lies right after a CR LF, near an even share of the text; fewer when
// paragraphs are long. A command that may be cut between sentences is cut after the first sentence
// end when it comes before the next break, so a text without breaks is shared out too.
QList<qsizetype> partEnds(QStringView text, int parts, bool sentences)
{
    // Each value is the end of one part and the start of the next.
    QList<qsizetype> ends;
    qsizetype from = 0;
    for (int k = 1; k < parts && from < text.size(); ++k) {
        // The aim is never behind the previous cut, so parts do not overlap. For example, with a
        // size of 1000 and 4 parts the aims are 250, 500 and 750.
        const qsizetype aim = std::max(from, text.size() * k / parts);
        const qsizetype brk = text.indexOf(u"\r\n", aim);
        // A sentence end is looked for only between the aim and the next break, or the end of the
        // text when there is none.
        const qsizetype sentence = sentences ? textcore::sentenceEndFrom(text, aim, brk < 0 ? text.size() : brk) : -1;
        // With neither a break nor a sentence end after the aim, the rest of the text stays one
        // part.
        if (brk < 0 && sentence < 0)
            break;
        // A sentence end is preferred to a break. A break cut lies just after the CR LF.
        from = sentence >= 0 ? sentence : brk + 2;
        // A cut at the very end would leave an empty last part.
        if (from >= text.size())
            break;
        ends.append(from);
    }
    // The last end is always the text size, so ends is never empty; a size of one means no cut was
    // made.
    ends.append(text.size());
    return ends;
}

bool startsWithTextLine(QStringView part)
{
    qsizetype end = 0;
    while (end < part.size() && part[end] != u'\r' && part[end] != u'\n')
        ++end;
    return !textcore::trimmedBlanks(part.first(end)).isEmpty();
}

bool endsWithTextLine(QStringView part)
{
    // A single trailing LF and then a CR are stepped over, so the last line checked is the one
    // that a final CR LF ends.
    qsizetype end = part.size();
    if (end > 0 && part[end - 1] == u'\n')
        --end;
    if (end > 0 && part[end - 1] == u'\r')
        --end;
    qsizetype start = end;
    while (start > 0 && part[start - 1] != u'\r' && part[start - 1] != u'\n')
        --start;
    return !textcore::trimmedBlanks(part.sliced(start, end - start)).isEmpty();
}

} // namespace

paired::Edges paired::edgesOf(QStringView part)
{
    return {.textAtStart = startsWithTextLine(part), .textAtEnd = endsWithTextLine(part)};
}

std::optional<QString> runCommand(const TextCommand &command, const QString &text, const QStringList &args, QString *error,
                                  int parts)
{
    // Below the least a second thread costs more than it saves. Above the most, a part is cut in
    // two: Chinese conversion needs working memory many times its text, and parts of a hundred
    // kilobytes or so keep that small however large the file.
    constexpr qsizetype kLeastPerThread = qsizetype(1) << 18, kMostPerPart = qsizetype(1) << 16;
    const int cores = std::max(1, QThread::idealThreadCount());
    // Zero means choose: one part per 2^18 characters, clamped to 1 to cores, but at least one per
    // 2^16 characters, capped at 65536. For example, 2^20 characters on 8 cores gives max(4, 16) =
    // 16 parts.
    if (parts == 0)
        parts = int(std::max<qsizetype>(std::clamp<qsizetype>(text.size() / kLeastPerThread, 1, cores),
                                        std::min<qsizetype>(text.size() / kMostPerPart, 1 << 16)));
    if (command.split == ParagraphSplit::None || parts <= 1)
        return command.run(text, args, error);
    QList<qsizetype> ends = partEnds(text, parts, command.sentences);
    const bool pairs = command.split == ParagraphSplit::Paired;
    if (pairs)
        paired::keepUnbrokenTail(ends, QStringView(text));
    if (ends.size() == 1)
        return command.run(text, args, error);
    const bool keepBreak = command.split != ParagraphSplit::AtBreak;
    std::vector<std::optional<QString>> results(size_t(ends.size()));
    std::vector<QString> errors(size_t(ends.size()));
    std::vector<paired::Edges> edges(pairs ? size_t(ends.size()) : 0);
    // Each call writes only element k of results, errors and edges, so no two workers touch the
    // same element.
    auto runPart = [&](qsizetype k) {
        const qsizetype from = k == 0 ? 0 : ends[k - 1];
        // For AtBreak commands, every part but the last is cut two characters short of its end.
        const qsizetype to = k + 1 < ends.size() && !keepBreak ? ends[k] - 2 : ends[k];
        const QString part = text.sliced(from, to - from);
        if (pairs)
            edges[size_t(k)] = paired::edgesOf(part);
        results[size_t(k)] = command.run(part, args, &errors[size_t(k)]);
    };
    std::atomic<qsizetype> next = 0;
    auto work = [&] {
        // The atomic counter hands out part numbers: each thread takes next++ until the numbers
        // run past the last part.
        for (qsizetype k = next++; k < ends.size(); k = next++)
            runPart(k);
    };
    {
        std::vector<std::jthread> workers;
        // The calling thread works too, so at most cores − 1 extra threads start, and never more
        // than the parts − 1. The jthreads join at the end of the block, before any result is
        // read.
        for (qsizetype t = 1; t < std::min<qsizetype>(cores, ends.size()); ++t)
            workers.emplace_back(work);
        work();
    }
    qsizetype total = 0;
    for (size_t k = 0; k < results.size(); ++k) {
        // The first failed part, in text order, supplies the error, and the whole run fails.
        if (!results[k]) {
            *error = errors[k];
            return std::nullopt;
        }
        total += results[k]->size();
    }
    QString out;
    out.reserve(total + (pairs ? 2 * ends.size() : 0));
    for (size_t k = 0; k < results.size(); ++k) {
        // breakBetween looks at the edges of the two neighbouring parts to decide whether a CR LF
        // is put back between them.
        if (pairs && k > 0 && paired::breakBetween(edges[k - 1], edges[k]))
            out += QStringLiteral("\r\n");
        out += *results[k];
        results[k] = QString(); // each part's memory goes back as soon as it is joined
    }
    return out;
}


QString TextCommand::caption() const
{
    const std::span<const CommandEntry> table = commandTable();
    // The caption is looked up by item in the command table. A missing entry gives an empty
    // caption; a variant is appended in parentheses.
    const auto entry = std::find_if(table.begin(), table.end(), [this](const CommandEntry &s) { return std::strcmp(s.name, item) == 0; });
    QString text = entry == table.end() ? QString() : plainCaption(QString::fromUtf8(entry->caption));
    if (*variant)
        text += u'(' + QString::fromUtf8(variant) + u')';
    return text;
}

const TextCommand &commandOf(std::span<const TextCommand> table, const char *item)
{
    // The item must be in the table; the Q_ASSERT checks this in debug builds only.
    const auto found = std::find_if(table.begin(), table.end(), [item](const TextCommand &c) { return std::strcmp(c.item, item) == 0; });
    Q_ASSERT(found != table.end());
    return *found;
}

const TextCommand &commandNamed(std::span<const TextCommand> table, const char *name)
{
    const auto found = std::find_if(table.begin(), table.end(), [name](const TextCommand &c) { return std::strcmp(c.name, name) == 0; });
    Q_ASSERT(found != table.end());
    return *found;
}

QString plainCaption(const QString &caption)
{
    // Trailing dots are removed first, then a trailing "(&X)" access key, then any remaining "&".
    // For example, "Save &As..." becomes "Save As".
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)$"));
    QString text = caption;
    while (text.endsWith(u'.'))
        text.chop(1);
    text.remove(accessKey);
    text.remove(u'&');
    return text;
}

std::optional<int> intArgument(const QString &arg, const QString &what, QString *error)
{
    bool ok = false;
    // Surrounding blanks are trimmed before parsing. Empty text, decimals and values beyond int
    // range all fail, and the error quotes the argument untrimmed.
    const int n = arg.trimmed().toInt(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("%1 须为整数，而不是“%2”").arg(what, arg);
        return std::nullopt;
    }
    return n;
}

std::optional<int> NumberRule::parse(const QString &arg, QString *error) const
{
    const QString what = QString::fromLatin1(name);
    const std::optional<int> n = intArgument(arg, what, error);
    // A whole number that accepts rejects fails too, and the error cites least as the lower bound.
    // An error text is written only when error is not null.
    if (n && !accepts(*n)) {
        if (error)
            *error = QStringLiteral("%1 须不小于 %2，而不是 %3").arg(what).arg(least).arg(*n);
        return std::nullopt;
    }
    return n;
}

} // namespace app
