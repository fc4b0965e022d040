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

std::optional<QString> calendar(const QString &, const QStringList &args, QString *error)
{
    bool yearOk = false, monthOk = false;
    const int year = args.value(0).toInt(&yearOk);
    const int month = args.value(1).toInt(&monthOk);
    if (!yearOk || year < reference::kFirstCalendarYear || year > reference::kLastCalendarYear) {
        *error = QStringLiteral("calendar: YEAR must be %1 to %2").arg(reference::kFirstCalendarYear).arg(reference::kLastCalendarYear);
        return std::nullopt;
    }
    if (!monthOk || month < 1 || month > 12) {
        *error = QStringLiteral("calendar: MONTH must be 1 to 12");
        return std::nullopt;
    }
    const reference::CalendarText c = reference::monthCalendarText(year, month);
    return c.title + c.body;
}

std::optional<QString> idiom(const QString &, const QStringList &args, QString *error)
{
    const QString path = dataFileForReading(kIdiomFile);
    const std::optional<QString> file = readDataText(path);
    if (!file) {
        *error = QStringLiteral("idiom: no idiom file at %1").arg(path);
        return std::nullopt;
    }
    QString out;
    for (const QString &entry : reference::idiomsBeginningWith(reference::idiomEntries(*file), args.value(0)))
        out += entry + QStringLiteral("\r\n");
    return out;
}

std::optional<QString> proofread(const QString &text, const QStringList &args, QString *error)
{
    QString path = dataFileForReading(kProofDictionaryFile);
    if (!args.isEmpty()) {
        if (args.size() != 2 || args.first() != u"--dict" || args.last().isEmpty()) {
            *error = QStringLiteral("proofread: the only option is --dict FILE");
            return std::nullopt;
        }
        path = args.last();
    }
    const std::optional<QString> dictionary = readDataText(path);
    if (!dictionary) {
        *error = QStringLiteral("proofread: cannot read the dictionary %1").arg(path);
        return std::nullopt;
    }
    return reference::proofreadAutomatically(text, reference::proofEntries(*dictionary));
}

} // namespace

std::optional<QString> readDataText(const QString &path)
{
    // The shipped files are well under a megabyte; anything far larger is no data file of ours.
    constexpr qint64 kMaxDataBytes = qint64(64) << 20;
    const document::FileBytes file = document::readFileBytes(path, kMaxDataBytes);
    if (!file.ok())
        return std::nullopt;
    return document::decodeDetect(file.bytes);
}

std::span<const TextCommand> referenceTable()
{
    static const TextCommand kTable[] = {
        // A text holding a single-byte character has no codes, and comes out as it went in.
        {.item = "mnfcxhzqwm", .name = "gb2312-codes",
         .run = [](const QString &text, const QStringList &, QString *) {
             return std::optional<QString>(reference::gb2312Codes(text).value_or(text));
         }},
        {.item = "mntdate", .name = "calendar", .args = "YEAR MONTH", .minArgs = 2, .maxArgs = 2, .generator = true, .run = calendar},
        {.item = "mntchenyu", .name = "idiom", .args = "WORD", .minArgs = 1, .maxArgs = 1, .generator = true, .run = idiom},
        {.item = "mnscnabc", .name = "proofread", .args = "[--dict FILE]", .maxArgs = 2, .run = proofread},
    };
    return kTable;
}

} // namespace app
