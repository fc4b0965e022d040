// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/sorting.h"

#include "textops/lines.h"

#include <QCollator>
#include <QRandomGenerator>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

namespace textops {

namespace {

bool isOneCharacter(const QString &s)
{
    return s.size() == 1 || (s.size() == 2 && s[0].isHighSurrogate() && s[1].isLowSurrogate());
}

// An item is a repeat when a kept one begins with it. Kept items are held case-folded in binary
// order, where every item beginning with a prefix sits right at the prefix's lower bound, so the
// test is one lookup instead of a pass over everything kept.
QStringList withoutRepeats(const QStringList &items)
{
    std::set<QString> kept;
    QStringList out;
    out.reserve(items.size());
    for (const QString &item : items) {
        QString folded = item.toCaseFolded();
        const auto it = kept.lower_bound(folded);
        if (it != kept.end() && it->startsWith(folded))
            continue;
        kept.insert(it, std::move(folded));
        out.append(item);
    }
    return out;
}

} // namespace

void sortAscending(QStringList &items)
{
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // One sort key per item instead of a collation per comparison: a million lines take seconds
    // less.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(items.size()));
    for (const QString &item : std::as_const(items))
        keys.push_back(collator.sortKey(item));
    std::vector<qsizetype> order(size_t(items.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    QStringList sorted;
    sorted.reserve(items.size());
    for (qsizetype i : order)
        sorted.append(std::move(items[i]));
    items = std::move(sorted);
}

QString sortText(const QString &text, const SortOptions &options, QRandomGenerator *random)
{
    const bool byLine = options.separator.isEmpty();
    if (!byLine && !isOneCharacter(options.separator))
        return text;
    QStringList items;
    if (byLine) {
        const QList<QStringView> lines = linesOf(text);
        items.reserve(lines.size());
        for (QStringView line : lines)
            items.append(line.toString());
    } else {
        items = text.split(options.separator);
    }
    if (options.dropRepeats)
        items = withoutRepeats(items);
    sortAscending(items);
    if (!items.isEmpty() && items.first().isEmpty())
        items.removeFirst();
    if (items.isEmpty())
        return text;

    switch (options.order) {
    case SortOrder::Ascending:
        break;
    case SortOrder::Descending:
        std::reverse(items.begin(), items.end());
        break;
    case SortOrder::Random:
        std::shuffle(items.begin(), items.end(), random ? *random : *QRandomGenerator::global());
        break;
    }
    if (!byLine)
        return items.join(options.separator);
    QString out = items.join(QStringLiteral("\r\n"));
    out += QStringLiteral("\r\n");
    return out;
}

} // namespace textops
