// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/search/searchtable.h"

#include "search/batchreplace.h"
#include "search/find.h"
#include "search/regexreplace.h"


namespace app {

namespace {

// Reads the replacement list from the file named by the first argument and applies its entries to
// the text; if the list cannot be read, the result is empty and error names the file and the
// reader's problem.
std::optional<QString> batchReplace(const QString &text, const QStringList &args, QString *error)
{
    QString problem;
    const std::optional<QStringList> entries = ::search::readListFile(args.value(0), &problem);
    if (!entries) {
        *error = QStringLiteral("无法读取替换列表“%1”：%2").arg(args.value(0), problem);
        return std::nullopt;
    }
    return ::search::applyEntries(text, *entries);
}

std::optional<QString> regexReplace(const QString &text, const QStringList &args, QString *error)
{
    const ::search::Pattern p = ::search::compilePattern(args.value(0), {false, true, true});
    // A pattern that does not compile stops the command; the reported position is one-based, so an
    // error at offset 0 reads as character 1.
    if (!p.isValid()) {
        *error = QStringLiteral("模式“%1”有误：%2（第 %3 个字符处）").arg(args.value(0), p.error).arg(p.errorOffset + 1);
        return std::nullopt;
    }
    return ::search::regexReplace(text, p.re, args.value(1), true);
}

} // namespace

std::span<const TextCommand> searchTable()
{
    // Static, so the returned span still points at live entries after the call returns. Two
    // entries share one item value and differ only in name and variant.
    static const TextCommand kTable[] = {
        {.item = "mnsplczth", .name = "batch-replace", .args = "LISTFILE", .minArgs = 1, .maxArgs = 1, .run = batchReplace,
         .argumentIsFile = true},
        {.item = "mnsreplac", .name = "replace", .args = "FIND WITH", .minArgs = 2, .maxArgs = 2,
         .run = [](const QString &text, const QStringList &args, QString *) {
             // Plain replacement cannot fail, so the error pointer goes unused and a value is
             // always returned; matching is case-sensitive.
             return std::optional<QString>(::search::replaceAll(text, args.value(0), args.value(1), Qt::CaseSensitive));
         },
         .variant = "全部替换"},
        {.item = "mnsreplac", .name = "regex-replace", .args = "PATTERN WITH", .minArgs = 2, .maxArgs = 2, .run = regexReplace,
         .variant = "正则表达式替换"},
    };
    return kTable;
}

} // namespace app
