// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include "search/range.h"

// Regular-expression finding and replacing with the switches of the find window: ignore case, every
// match or only the first ("匹配所有"), and ^ and $ at every line ("匹配多行").
namespace search {

struct RegexOptions {
    bool ignoreCase = false;
    bool global = false;
    bool multiline = false;
};

// A compiled pattern, or why it was refused: the engine's message and the 0-based offset in the
// pattern as the user typed it.
struct Pattern {
    QRegularExpression re;
    QString error;
    qsizetype errorOffset = -1;
    bool isValid() const { return error.isEmpty(); }
};

// CR, LF and CR LF all end a line, so "$" matches before a paragraph break and "." never takes half
// of one, as in the script engines whose dialect users know.
Pattern compilePattern(const QString &pattern, const RegexOptions &options);

// Every match (global) or the first. An empty match is followed by a search one character on, so a
// pattern that matches the empty string still walks the text once.
QList<Range> regexMatches(const QString &text, const QRegularExpression &re, bool global);

// Replaces every match (global) or the first, in one pass. In the replacement $1 to $9 stand for the
// groups (empty when a group took no part; literal when the pattern has no such group), $& for the
// whole match and $$ for a dollar sign; any other $ is literal.
QString regexReplace(const QString &text, const QRegularExpression &re, const QString &replacement, bool global,
                     qsizetype *count = nullptr);

} // namespace search
