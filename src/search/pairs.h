// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include "search/range.h"

// Matching find: stretches that begin with an opening symbol and end at the next closing symbol.
namespace search {

struct PairOptions {
    QString open;
    QString close;
    bool replace = false;     // replace each stretch by the replacement
    bool keepSymbols = false; // replace only what lies between the symbols
    QString replacement;
};

// The symbols as the window takes them: ASCII spaces trimmed. Usable when both are given and differ.
QString pairSymbol(const QString &box);
bool pairSymbolsUsable(const QString &open, const QString &close);

struct PairRun {
    QString text;             // the text after the replacements (the same text when not replacing)
    QList<Range> stretches;   // each match as it stands in text: the symbols and what lies between
    qsizetype next = 0;       // where the next search for an opening symbol starts
    bool ended = false;       // a search found no opening symbol: the run is over
};

// Finds up to maxMatches stretches (all of them when negative) from position from on.
//
// A stretch runs from the opening symbol to the first character of the next closing symbol, looked
// for from the opening symbol on; with no closing symbol it runs to the end of the text and the run
// ends after it. Keeping the symbols replaces from the second character of the opening symbol up to
// the closing one, so a two-character opening symbol keeps only its first character.
//
// After a replacement the next search starts behind the inserted text, so a replacement holding the
// opening symbol is never found again and every run comes to an end.
PairRun findPairs(const QString &text, qsizetype from, const PairOptions &options, qsizetype maxMatches = -1);

} // namespace search
