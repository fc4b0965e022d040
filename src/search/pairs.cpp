// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/pairs.h"

namespace search {

QString pairSymbol(const QString &box)
{
    qsizetype from = 0;
    qsizetype to = box.size();
    while (from < to && box[from] == u' ')
        ++from;
    while (to > from && box[to - 1] == u' ')
        --to;
    return box.mid(from, to - from);
}

bool pairSymbolsUsable(const QString &open, const QString &close)
{
    return !open.isEmpty() && !close.isEmpty() && open != close;
}

PairRun findPairs(const QString &text, qsizetype from, const PairOptions &options, qsizetype maxMatches)
{
    PairRun run;
    const qsizetype length = text.size();
    // Positions below are in the original text; out holds the rewritten text up to copied, and delta
    // turns an original position at or after copied into one of out.
    QString out;
    qsizetype copied = 0;
    qsizetype delta = 0;
    qsizetype pos = std::clamp<qsizetype>(from, 0, length);
    qsizetype found = 0;
    while (maxMatches < 0 || found < maxMatches) {
        const qsizetype open = options.open.isEmpty() ? -1 : text.indexOf(options.open, pos);
        if (open < 0) {
            run.ended = true;
            break;
        }
        const qsizetype close = text.indexOf(options.close, open);
        const qsizetype last = close >= 0 ? close : length - 1; // the stretch's last character
        qsizetype next = close >= 0 ? close : length;
        if (!options.replace) {
            run.stretches.append({open, last + 1 - open});
        } else {
            if (out.isNull())
                out.reserve(length);
            out.append(QStringView(text).mid(copied, open - copied));
            const qsizetype start = out.size();
            if (options.keepSymbols) {
                const qsizetype contentStart = open + 1;
                const qsizetype contentEnd = std::max(contentStart, last);
                out.append(text[open]);
                out.append(options.replacement);
                copied = contentEnd;
                run.stretches.append({start, out.size() + std::max<qsizetype>(0, last + 1 - contentEnd) - start});
            } else {
                out.append(options.replacement);
                copied = last + 1;
                next = copied;
                run.stretches.append({start, out.size() - start});
            }
            delta = out.size() - copied;
        }
        // A closing symbol found at the opening one (a prefix of it) must not hold the search there.
        pos = std::max(next, open + 1);
        ++found;
    }
    if (options.replace && found > 0) {
        out.append(QStringView(text).mid(copied));
        run.text = std::move(out);
    } else {
        run.text = text;
    }
    run.next = pos + delta;
    return run;
}

} // namespace search
