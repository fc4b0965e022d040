// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tools/tooltable.h"

#include "app/settings/datapaths.h"
#include "document/mtextutf.h"
#include "textops/pinyinwords.h"
#include "textops/sorting.h"
#include "textops/texttable.h"

#include "document/textfile.h"

#include <QFile>

namespace app {

namespace {

std::optional<QString> pinyin(const QString &text, const QStringList &args, QString *error)
{
    bool tones = false;
    for (const QString &a : args) {
        if (a != u"--tones") {
            *error = QStringLiteral("pinyin: unknown option '%1'").arg(a);
            return std::nullopt;
        }
        tones = true;
    }
    // An empty text reads as an empty text whatever the table. The arguments are checked with one
    // before any file is read, and that check must neither fail for want of a table nor parse it.
    if (text.isEmpty())
        return QString();
    const QString path = dataFileForReading(kPinyinTableFile);
    const std::optional<textops::PinyinTable> table = readPinyinTable(path);
    if (!table) {
        *error = QStringLiteral("pinyin: no pinyin table at %1").arg(path);
        return std::nullopt;
    }
    return textops::annotatePinyinByWords(text, *table, tones);
}

std::optional<QString> sort(const QString &text, const QStringList &args, QString *error)
{
    textops::SortOptions options;
    bool ordered = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--desc" || a == u"--random") {
            if (ordered) {
                *error = QStringLiteral("sort: --desc and --random exclude each other");
                return std::nullopt;
            }
            ordered = true;
            options.order = a == u"--desc" ? textops::SortOrder::Descending : textops::SortOrder::Random;
        } else if (a == u"--unique") {
            options.dropRepeats = true;
        } else if (a == u"--sep" && i + 1 < args.size() && !args[i + 1].isEmpty()) {
            options.separator = args[++i];
        } else if (a == u"--sep") {
            *error = QStringLiteral("sort: --sep needs a separator");
            return std::nullopt;
        } else {
            *error = QStringLiteral("sort: unknown option '%1'").arg(a);
            return std::nullopt;
        }
    }
    return textops::sortText(text, options);
}

} // namespace

std::optional<textops::PinyinTable> readPinyinTable(const QString &path)
{
    // The table a build makes is well under a megabyte; a path that names a FIFO or a device, or a
    // file far larger than any table, is no table.
    constexpr qint64 kMaxTableBytes = qint64(32) << 20;
    const document::FileBytes file = document::readFileBytes(path, kMaxTableBytes);
    if (!file.ok())
        return std::nullopt;
    // A table of our own build is UTF-8; one a user brings along may well be GBK.
    textops::PinyinTable table = textops::PinyinTable::parse(document::decodeDetect(file.bytes));
    if (table.isEmpty())
        return std::nullopt;
    return table;
}

std::span<const TextCommand> toolTable()
{
    static const TextCommand kTable[] = {
        {.item = "mnshztpy", .name = "pinyin", .args = "[--tones]", .maxArgs = 1, .run = pinyin},
        {.item = "mntsort", .name = "sort", .args = "[--desc|--random] [--unique] [--sep X]", .maxArgs = 4, .run = sort},
        // Tab-separated cells, as a spreadsheet copies them, unless told otherwise.
        {.item = "mntexcel", .name = "table", .args = "[DELIM]", .maxArgs = 1,
         .run = [](const QString &text, const QStringList &args, QString *) {
             return std::optional<QString>(
                 textops::textToTable(text, args.isEmpty() ? QStringLiteral("\t") : textops::tableDelimiter(args.first())));
         }},
    };
    return kTable;
}

} // namespace app
