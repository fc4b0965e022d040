// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/generators/generatortable.h"

#include "textops/amounts.h"

#include <QDate>

namespace app {

namespace {

// Converts the single argument with convertAmount and returns its capitals text. The first
// parameter is ignored. On failure the message goes into *error and nullopt is returned. Blank and
// non-numeric input share one message.
std::optional<QString> amount(const QString &, const QStringList &args, QString *error)
{
    const textops::AmountConversion c = textops::convertAmount(args.value(0));
    switch (c.problem) {
    case textops::AmountProblem::None:
        return c.capitals;
    case textops::AmountProblem::TooLong:
        *error = QStringLiteral("amount：“%1”的整数部分超过 16 位").arg(args.value(0));
        break;
    case textops::AmountProblem::Blank:
    case textops::AmountProblem::NotANumber:
        *error = QStringLiteral("amount：“%1”不是非负数").arg(args.value(0));
        break;
    }
    return std::nullopt;
}

// With no argument this uses the current date. Otherwise the argument must parse with yyyy-M-d, so
// single-digit and zero-padded months and days both pass. Years below 1 are refused.
std::optional<QString> chineseDate(const QString &, const QStringList &args, QString *error)
{
    if (args.isEmpty())
        return textops::chineseDateText(QDate::currentDate());
    const QDate date = QDate::fromString(args.first(), QStringLiteral("yyyy-M-d"));
    if (!date.isValid() || date.year() < 1) {
        *error = QStringLiteral("chinese-date：“%1”不是 YYYY-MM-DD 格式的日期").arg(args.first());
        return std::nullopt;
    }
    return textops::chineseDateText(date);
}

} // namespace

std::span<const TextCommand> generatorTable()
{
    // The table is static, so the span returned below stays valid after the call. amount takes
    // exactly one argument and chinese-date takes zero or one.
    static const TextCommand kTable[] = {
        {.item = "mnimoney", .name = "amount", .args = "NUMBER", .minArgs = 1, .maxArgs = 1, .generator = true, .run = amount},
        {.item = "mnidate", .name = "chinese-date", .args = "[YYYY-MM-DD]", .maxArgs = 1, .generator = true, .run = chineseDate},
    };
    return kTable;
}

} // namespace app
