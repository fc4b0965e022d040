// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/sorting.h"

#include "textops/lines.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>
#include <optional>
#include <set>
#include <thread>
#include <unicode/ucol.h>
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
QList<QStringView> withoutRepeats(const QList<QStringView> &items)
{
    std::set<QString> kept;
    QList<QStringView> out;
    out.reserve(items.size());
    for (const QStringView item : items) {
        QString folded = item.toString().toCaseFolded();
        const auto it = kept.lower_bound(folded);
        if (it != kept.end() && it->startsWith(folded))
            continue;
        kept.insert(it, std::move(folded));
        out.append(item);
    }
    return out;
}

} // namespace

namespace {

// The Chinese locale's collation with letter case ignored: ICU's "zh_CN" at secondary strength,
// normalising, numbers as text, punctuation counted, which is what QCollator sets up for
// QLocale::Chinese with Qt::CaseInsensitive, so the order is the one the editor has always had.
// Each thread opens its own: a collator is not to be shared.
struct Collator {
    UCollator *handle = nullptr;
    Collator()
    {
        UErrorCode status = U_ZERO_ERROR;
        handle = ucol_open("zh_CN", &status);
        if (U_FAILURE(status)) {
            handle = nullptr;
            return;
        }
        const std::pair<UColAttribute, UColAttributeValue> settings[] = {
            {UCOL_NORMALIZATION_MODE, UCOL_ON},
            {UCOL_STRENGTH, UCOL_SECONDARY},
            {UCOL_NUMERIC_COLLATION, UCOL_OFF},
            {UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE},
        };
        for (const auto &[attribute, value] : settings) {
            status = U_ZERO_ERROR;
            ucol_setAttribute(handle, attribute, value, &status);
        }
    }
    ~Collator()
    {
        if (handle)
            ucol_close(handle);
    }
    Collator(const Collator &) = delete;
    Collator &operator=(const Collator &) = delete;
};

// An item's place in the sort: the first eight bytes of its sort key as one number, so most
// comparisons need no memory but the entry's own, then the rest of the key, then the item's index,
// so that equal items keep their order whatever sort runs.
struct Entry {
    quint64 head;
    const uchar *rest;
    qsizetype index;
};

bool entryLess(const Entry &a, const Entry &b)
{
    if (a.head != b.head)
        return a.head < b.head;
    // A key ends at its only zero byte: a key that ended within the head equals the other.
    const bool ended = ((a.head - 0x0101010101010101ull) & ~a.head & 0x8080808080808080ull) != 0;
    if (!ended) {
        if (const int c = std::strcmp(reinterpret_cast<const char *>(a.rest), reinterpret_cast<const char *>(b.rest)))
            return c < 0;
    }
    return a.index < b.index;
}

// The sort keys of items [from, to), written one after the other into bytes, and their entries,
// sorted.
std::vector<Entry> sortedShare(std::span<const QStringView> items, qsizetype from, qsizetype to, std::vector<uchar> &bytes)
{
    const Collator collator;
    std::vector<size_t> starts;
    starts.reserve(size_t(to - from));
    bytes.resize(size_t(to - from) * 24 + 16);
    size_t used = 0;
    for (qsizetype i = from; i < to; ++i) {
        const QStringView item = items[size_t(i)];
        qint32 size = 0;
        for (;;) {
            const qint32 room = qint32(std::min<size_t>(bytes.size() - used, size_t(INT32_MAX)));
            size = collator.handle ? ucol_getSortKey(collator.handle, reinterpret_cast<const UChar *>(item.utf16()), qint32(item.size()),
                                                     bytes.data() + used, room)
                                   : 0;
            if (size <= room)
                break;
            bytes.resize(std::max(bytes.size() * 2, used + size_t(size)));
        }
        if (size <= 0) { // no collator: every key empty, every item equal
            bytes.resize(std::max(bytes.size(), used + 1));
            bytes[used] = 0;
            size = 1;
        }
        starts.push_back(used);
        used += size_t(size);
    }
    bytes.resize(used + 8, 0); // the head of the last key may be read past its end
    std::vector<Entry> entries;
    entries.reserve(starts.size());
    for (size_t k = 0; k < starts.size(); ++k) {
        const uchar *key = bytes.data() + starts[k];
        quint64 head = 0;
        bool ended = false;
        for (int b = 0; b < 8; ++b) {
            head = head << 8 | (ended ? 0 : key[b]);
            ended = ended || key[b] == 0;
        }
        entries.push_back({head, key + 8, from + qsizetype(k)});
    }
    std::sort(entries.begin(), entries.end(), entryLess);
    return entries;
}

} // namespace

std::vector<qsizetype> ascendingOrder(std::span<const QStringView> items)
{
    // A long list is shared among the cores, each share keyed and sorted on its own and the sorted
    // shares merged; the index breaks ties, so the order is that of one stable sort.
    constexpr qsizetype kLeastPerThread = 20000;
    const qsizetype n = qsizetype(items.size());
    const int threads = int(std::clamp<qsizetype>(n / kLeastPerThread, 1, std::max(1, QThread::idealThreadCount())));
    std::vector<std::vector<Entry>> shares(static_cast<size_t>(threads));
    std::vector<std::vector<uchar>> keyBytes(static_cast<size_t>(threads));
    {
        std::vector<std::jthread> workers;
        auto share = [&](int t) { shares[size_t(t)] = sortedShare(items, n * t / threads, n * (t + 1) / threads, keyBytes[size_t(t)]); };
        for (int t = 1; t < threads; ++t)
            workers.emplace_back(share, t);
        share(0);
    }
    std::vector<Entry> merged = std::move(shares[0]);
    for (int t = 1; t < threads; ++t) {
        std::vector<Entry> next;
        next.reserve(merged.size() + shares[size_t(t)].size());
        std::merge(merged.begin(), merged.end(), shares[size_t(t)].begin(), shares[size_t(t)].end(), std::back_inserter(next), entryLess);
        merged = std::move(next);
        shares[size_t(t)] = {};
    }
    std::vector<qsizetype> order;
    order.reserve(merged.size());
    for (const Entry &e : merged)
        order.push_back(e.index);
    return order;
}

void sortAscending(QStringList &items)
{
    const std::vector<QStringView> views(items.cbegin(), items.cend());
    const std::vector<qsizetype> order = ascendingOrder(views);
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
    // Views into the text: a million lines are not copied one by one.
    QList<QStringView> items = byLine ? linesOf(text) : QStringView(text).split(options.separator);
    if (options.dropRepeats)
        items = withoutRepeats(items);
    const std::vector<qsizetype> ascending = ascendingOrder(items);
    std::vector<QStringView> sorted;
    sorted.reserve(ascending.size());
    for (const qsizetype i : ascending)
        sorted.push_back(items[i]);
    if (!sorted.empty() && sorted.front().isEmpty())
        sorted.erase(sorted.begin());
    if (sorted.empty())
        return text;

    switch (options.order) {
    case SortOrder::Ascending:
        break;
    case SortOrder::Descending:
        std::reverse(sorted.begin(), sorted.end());
        break;
    case SortOrder::Random:
        std::shuffle(sorted.begin(), sorted.end(), random ? *random : *QRandomGenerator::global());
        break;
    }
    const QStringView glue = byLine ? QStringView(u"\r\n") : QStringView(options.separator);
    qsizetype total = 0;
    for (QStringView item : sorted)
        total += item.size() + glue.size();
    QString out;
    out.reserve(total);
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0)
            out += glue;
        out += sorted[i];
    }
    if (byLine)
        out += glue;
    return out;
}

} // namespace textops
