// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/sorting.h"

#include "textops/lines.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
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

// Sort keys written one after the other into blocks that never move, so an entry may point into
// them while more keys come, and none is copied to make room.
class KeyBlocks
{
public:
    // Room for at least size bytes, plus the eight a key's head may be read past its end.
    uchar *room(size_t size)
    {
        if (m_left < size + 8) {
            const size_t block = std::max(kBlockBytes, size + 8);
            m_blocks.push_back(std::make_unique_for_overwrite<uchar[]>(block));
            m_next = m_blocks.back().get();
            m_left = block;
            std::memset(m_next + block - 8, 0, 8);
        }
        return m_next;
    }
    size_t left() const { return m_left - 8; }
    void use(size_t size)
    {
        m_next += size;
        m_left -= size;
    }

private:
    static constexpr size_t kBlockBytes = size_t(1) << 20;
    std::vector<std::unique_ptr<uchar[]>> m_blocks;
    uchar *m_next = nullptr;
    size_t m_left = 0;
};

// The sort keys of items [from, to) into keys, and their entries, sorted.
std::vector<Entry> sortedShare(std::span<const QStringView> items, qsizetype from, qsizetype to, KeyBlocks &keys)
{
    const Collator collator;
    std::vector<Entry> entries;
    entries.reserve(size_t(to - from));
    for (qsizetype i = from; i < to; ++i) {
        const QStringView item = items[size_t(i)];
        // Most keys of Chinese text take under four bytes a character.
        uchar *key = keys.room(size_t(item.size()) * 4 + 16);
        qint32 size = 0;
        if (collator.handle) {
            const auto *units = reinterpret_cast<const UChar *>(item.utf16());
            const qint32 room = qint32(std::min<size_t>(keys.left(), size_t(INT32_MAX)));
            size = ucol_getSortKey(collator.handle, units, qint32(item.size()), key, room);
            if (size > room) {
                key = keys.room(size_t(size));
                size = ucol_getSortKey(collator.handle, units, qint32(item.size()), key, size);
            }
        }
        if (size <= 0) { // no collator: every key empty, every item equal
            key[0] = 0;
            size = 1;
        }
        // The head: the key's first eight bytes, zero after its end.
        quint64 head = 0;
        bool ended = false;
        for (int b = 0; b < 8; ++b) {
            head = head << 8 | (ended ? 0 : key[b]);
            ended = ended || key[b] == 0;
        }
        entries.push_back({head, key + 8, i});
        keys.use(size_t(size));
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
    // Past eight shares the merge, which looks at every share's head for each item, costs more than
    // the extra cores save.
    const int threads = int(std::clamp<qsizetype>(n / kLeastPerThread, 1, std::clamp(QThread::idealThreadCount(), 1, 8)));
    std::vector<std::vector<Entry>> shares(static_cast<size_t>(threads));
    std::vector<KeyBlocks> keyBlocks(static_cast<size_t>(threads));
    {
        std::vector<std::jthread> workers;
        auto share = [&](int t) { shares[size_t(t)] = sortedShare(items, n * t / threads, n * (t + 1) / threads, keyBlocks[size_t(t)]); };
        for (int t = 1; t < threads; ++t)
            workers.emplace_back(share, t);
        share(0);
    }
    // The shares merged straight into the order, without a merged copy of their entries.
    std::vector<qsizetype> order;
    order.reserve(size_t(n));
    std::vector<size_t> at(shares.size(), 0);
    for (;;) {
        int least = -1;
        for (int t = 0; t < threads; ++t) {
            if (at[size_t(t)] < shares[size_t(t)].size()
                && (least < 0 || entryLess(shares[size_t(t)][at[size_t(t)]], shares[size_t(least)][at[size_t(least)]])))
                least = t;
        }
        if (least < 0)
            break;
        order.push_back(shares[size_t(least)][at[size_t(least)]++].index);
    }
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
    std::vector<qsizetype> order = ascendingOrder(items);
    if (!order.empty() && items[order.front()].isEmpty())
        order.erase(order.begin());
    if (order.empty())
        return text;

    switch (options.order) {
    case SortOrder::Ascending:
        break;
    case SortOrder::Descending:
        std::reverse(order.begin(), order.end());
        break;
    case SortOrder::Random:
        std::shuffle(order.begin(), order.end(), random ? *random : *QRandomGenerator::global());
        break;
    }
    const QStringView glue = byLine ? QStringView(u"\r\n") : QStringView(options.separator);
    qsizetype total = 0;
    for (const qsizetype i : order)
        total += items[i].size() + glue.size();
    QString out;
    out.reserve(total);
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0)
            out += glue;
        out += items[order[k]];
    }
    if (byLine)
        out += glue;
    return out;
}

} // namespace textops
