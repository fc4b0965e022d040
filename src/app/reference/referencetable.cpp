// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reference/referencetable.h"

#include "app/settings/datapaths.h"
#include "document/mtextutf.h"
#include "document/textfile.h"
#include "reference/calendar.h"
#include "reference/idioms.h"
#include "reference/symbols.h"

namespace app {

namespace {

// Builds a month calendar from the two arguments alone and ignores the input text. It fails with a
// message when either argument is out of range.
std::optional<QString> calendar(const QString &, const QStringList &args, QString *error)
{
    bool yearOk = false, monthOk = false;
    // A missing argument comes back from value() as an empty string, which toInt rejects, so a
    // lone YEAR fails the month check below.
    const int year = args.value(0).toInt(&yearOk);
    const int month = args.value(1).toInt(&monthOk);
    if (!yearOk || year < reference::kFirstCalendarYear || year > reference::kLastCalendarYear) {
        *error = QStringLiteral("calendar：年份须在 %1 到 %2 之间").arg(reference::kFirstCalendarYear).arg(reference::kLastCalendarYear);
        return std::nullopt;
    }
    // Both "13" and "x" end up here with the month message, since a failed conversion and an
    // out-of-range number are treated alike.
    if (!monthOk || month < 1 || month > 12) {
        *error = QStringLiteral("calendar：月份须在 1 到 12 之间");
        return std::nullopt;
    }
    const reference::CalendarText c = reference::monthCalendarText(year, month);
    // The title and the body are joined directly; this function adds no separator between them.
    return c.title + c.body;
}

// A data file's text, or why it cannot be read.
std::optional<QString> readDataFile(const QString &path, const QString &what, QString *error)
{
    QString problem;
    // readDataText fills problem only when it fails, so the message below always carries its
    // reason.
    if (std::optional<QString> text = readDataText(path, &problem))
        return text;
    *error = QStringLiteral("无法读取%1 %2：%3").arg(what, path, problem);
    return std::nullopt;
}

bool idiomArgs(const QStringList &args, QString *error)
{
    // A word of only spaces is rejected here, before the idiom file is read, matching the trim in
    // idiom().
    if (args.value(0).trimmed().isEmpty()) {
        *error = QStringLiteral("idiom：请给出要查的成语或它的开头");
        return false;
    }
    return true;
}

// Every idiom the word begins, each as the window inserts it, a blank line between them.
std::optional<QString> idiom(const QString &, const QStringList &args, QString *error)
{
    // The idiom file is read again on every call.
    const std::optional<QString> file = readDataFile(dataFileForReading(kIdiomFile), QStringLiteral("成语库"), error);
    if (!file)
        return std::nullopt;
    const QString word = args.value(0).trimmed();
    const QStringList found = reference::idiomsBeginningWith(reference::idiomEntries(*file), word);
    if (found.isEmpty()) {
        *error = QStringLiteral("成语库中没有“%1”").arg(word);
        return std::nullopt;
    }
    QStringList shown;
    for (const QString &entry : found)
        shown << reference::idiomDisplay(entry);
    // Entries are joined by CRLF CRLF and end with one CRLF, so two idioms a and b give
    // "a\r\n\r\nb\r\n".
    return shown.join(QStringLiteral("\r\n\r\n")) + QStringLiteral("\r\n");
}

bool proofreadArgs(const QStringList &args, QString *error)
{
    // Only two forms pass: no arguments, or exactly "--dict" followed by a non-empty path.
    // ["--dict"] fails on size and ["-d","x"] fails on the option name.
    if (!args.isEmpty() && (args.size() != 2 || args.first() != u"--dict" || args.last().isEmpty())) {
        *error = QStringLiteral("proofread：只有一个选项 --dict FILE");
        return false;
    }
    return true;
}

std::optional<QString> proofread(const QString &text, const QStringList &args, QString *error)
{
    // With no arguments the shipped dictionary is used; otherwise the last argument, already
    // checked by proofreadArgs, is the path.
    const QString path = args.isEmpty() ? dataFileForReading(kProofDictionaryFile) : args.last();
    const std::optional<QString> dictionary = readDataFile(path, QStringLiteral("校对词典"), error);
    if (!dictionary)
        return std::nullopt;
    return reference::proofreadAutomatically(text, reference::proofEntries(*dictionary));
}

// The menu command works on one line; a text of many has each of its lines coded, and a line
// holding a single-byte character (a letter, a digit) stays as it is.
QString gb2312CodesByLine(const QString &text)
{
    QString out;
    // Reserves about six output characters per input character, so most texts need no
    // reallocation.
    out.reserve(text.size() * 6);
    qsizetype pos = 0;
    // The test is <= rather than <, so the empty line after a trailing break, or an empty text,
    // still goes through once.
    while (pos <= text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QString line = text.mid(pos, end - pos);
        // A line gb2312Codes cannot code comes back as nullopt and is copied unchanged.
        out += reference::gb2312Codes(line).value_or(line);
        if (end == text.size())
            break;
        // CRLF is treated as one break and a lone CR or LF as one character. For "a\r\nb", end is
        // 1 and next is 3.
        const qsizetype next = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? end + 2 : end + 1;
        // Each break is copied verbatim, so the output keeps the input's line structure and break
        // style.
        out += QStringView(text).mid(end, next - end);
        pos = next;
    }
    return out;
}

} // namespace

std::optional<QString> readDataText(const QString &path, QString *problem)
{
    // The shipped files are well under a megabyte; anything far larger is no data file of ours.
    constexpr qint64 kMaxDataBytes = qint64(64) << 20;
    const document::FileBytes file = document::readFileBytes(path, kMaxDataBytes);
    if (!file.ok()) {
        if (problem)
            *problem = document::readProblemText(file.problem, file.errorNumber);
        return std::nullopt;
    }
    // The bytes are decoded by detection rather than as a fixed encoding, so the shipped UTF-8
    // files and a user's GBK file both read.
    return document::decodeDetect(file.bytes);
}

std::span<const TextCommand> referenceTable()
{
    // The table has static storage, so the span returned below stays valid after the call.
    static const TextCommand kTable[] = {
        {.item = "mnfcxhzqwm", .name = "gb2312-codes",
         .run = [](const QString &text, const QStringList &, QString *) { return std::optional<QString>(gb2312CodesByLine(text)); },
         .split = ParagraphSplit::AfterBreak},
        {.item = "mntdate", .name = "calendar", .args = "YEAR MONTH", .minArgs = 2, .maxArgs = 2, .generator = true, .run = calendar},
        {.item = "mntchenyu", .name = "idiom", .args = "WORD", .minArgs = 1, .maxArgs = 1, .generator = true, .run = idiom,
         .checkArgs = idiomArgs},
        {.item = "mnscnabc", .name = "proofread", .args = "[--dict FILE]", .maxArgs = 2, .run = proofread,
         .checkArgs = proofreadArgs},
    };
    return kTable;
}

} // namespace app
