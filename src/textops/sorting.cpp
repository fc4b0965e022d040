// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/sorting.h"

#include "textops/lines.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <numeric>
#include <optional>
#include <set>
#include <thread>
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
    const auto makeCollator = [] {
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator;
    };
    // One sort key per item instead of a collation per comparison: a million lines take seconds
    // less. A long list is shared among the cores, each with a collator of its own; halves sorted
    // stably and merged keep the order a single stable sort gives.
    constexpr qsizetype kLeastPerThread = 20000;
    const size_t n = size_t(items.size());
    const int threads = int(std::clamp<qsizetype>(items.size() / kLeastPerThread, 1, std::max(1, QThread::idealThreadCount())));
    std::vector<std::optional<QCollatorSortKey>> keys(n);
    std::vector<qsizetype> order(n);
    std::iota(order.begin(), order.end(), 0);
    const auto less = [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)]->compare(*keys[size_t(b)]) < 0; };
    std::vector<size_t> bounds;
    for (int t = 0; t <= threads; ++t)
        bounds.push_back(n * size_t(t) / size_t(threads));
    const auto sortShare = [&](int t) {
        const QCollator collator = makeCollator();
        for (size_t i = bounds[size_t(t)]; i < bounds[size_t(t) + 1]; ++i)
            keys[i] = collator.sortKey(std::as_const(items)[qsizetype(i)]); // const: no detach from two threads
        std::stable_sort(order.begin() + qsizetype(bounds[size_t(t)]), order.begin() + qsizetype(bounds[size_t(t) + 1]), less);
    };
    {
        std::vector<std::jthread> workers;
        for (int t = 1; t < threads; ++t)
            workers.emplace_back(sortShare, t);
        sortShare(0);
    }
    for (int t = 1; t < threads; ++t)
        std::inplace_merge(order.begin(), order.begin() + qsizetype(bounds[size_t(t)]), order.begin() + qsizetype(bounds[size_t(t) + 1]), less);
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
