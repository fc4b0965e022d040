// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace textops {

// Why an amount has no capital form. Only NotANumber is worth telling the user: a blank answer is a
// change of mind, and an amount too long for the place units simply has no form.
enum class AmountProblem { None, Blank, NotANumber, TooLong };

struct AmountConversion {
    QString capitals;   // 壹拾贰元叁角肆分; empty unless problem is None
    QString normalised; // the amount as plain digits with at most one point; empty unless problem is None
    AmountProblem problem = AmountProblem::None;
};

// Reads an amount as typed or selected: ASCII or full-width digits, an optional "+", "," between
// digits, one ".", an exponent ("1.5e3"), spaces around. Any "-" makes it not a number, so negative
// amounts never reach a cheque. At most 16 digits before the point; only the first two after it
// count, cut off, not rounded, as a bank would not pay a fraction of a fen.
AmountConversion convertAmount(const QString &text);
// The capital form alone; empty when the text has none.
QString amountInCapitals(const QString &text);

// 二○一二年十月十一日; empty for an invalid date.
QString chineseDateText(const QDate &date);

// The choices of the date-and-time window, in the window's order.
QStringList dateChoices(const QDate &date);  // the Chinese date first, then ten numeric formats
QStringList weekdayChoices(const QDate &date); // 礼拜三, 星期三, 周三
// amText and pmText: the system's designators, for the two 12-hour formats at the end.
QStringList timeChoices(const QTime &time, const QString &amText, const QString &pmText);
// Digits, "-", ".", "," and ":" in their full-width forms; the point becomes a middle dot.
QString fullWidthDateTime(const QString &text);

// What the signature items add at the end of the document: a line break, the name indented by 40
// spaces, and with a date an empty line and the date indented by 50.
QString signatureText(const QString &name);
QString signatureWithDateText(const QString &name, const QDate &date);

} // namespace textops
