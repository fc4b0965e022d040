// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/paragraphdiff.h"

#include <QHash>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace document {

namespace {

// A text cut at its paragraph breaks. Each paragraph is taken with the CR LF after it; the last one
// gets a break that is not there, starts[count] == size + 2, so every paragraph ends alike.
struct Paragraphs {
    QStringView text;
    std::vector<qsizetype> starts;
    std::vector<size_t> hashes;

    explicit Paragraphs(QStringView t)
        : text(t)
    {
        qsizetype s = 0;
        for (;;) {
            starts.push_back(s);
            const qsizetype e = text.indexOf(u"\r\n", s);
            if (e < 0)
                break;
            s = e + 2;
        }
        starts.push_back(text.size() + 2);
        hashes.reserve(starts.size() - 1);
        for (int i = 0; i < count(); ++i)
            hashes.push_back(qHash(at(i)));
    }
    int count() const { return int(starts.size()) - 1; }
    QStringView at(int i) const { return text.sliced(starts[i], starts[i + 1] - 2 - starts[i]); }
};

// Patience matching: paragraphs that occur once on each side anchor the longest run of matches in
// order, and the stretches between anchors are matched the same way on their own. Blank paragraphs
// and repeated lines never anchor, so they cannot pull unrelated text into a match.
class Matcher
{
public:
    Matcher(const Paragraphs &a, const Paragraphs &b)
        : m_a(a)
        , m_b(b)
    {
    }

    std::vector<std::pair<int, int>> run()
    {
        match(0, m_a.count(), 0, m_b.count(), 0);
        return std::move(m_matches);
    }

private:
    // Deep enough for any real text; a stretch past it stays one replacement.
    static constexpr int kMaxDepth = 48;

    bool same(int i, int j) const { return m_a.hashes[i] == m_b.hashes[j] && m_a.at(i) == m_b.at(j); }

    void match(int a0, int a1, int b0, int b1, int depth)
    {
        while (a0 < a1 && b0 < b1 && same(a0, b0))
            m_matches.emplace_back(a0++, b0++);
        int tail = 0;
        while (a1 - tail > a0 && b1 - tail > b0 && same(a1 - 1 - tail, b1 - 1 - tail))
            ++tail;
        const int ae = a1 - tail;
        const int be = b1 - tail;
        if (a0 < ae && b0 < be && depth < kMaxDepth) {
            int pa = a0;
            int pb = b0;
            for (const auto &[i, j] : anchors(a0, ae, b0, be)) {
                match(pa, i, pb, j, depth + 1);
                m_matches.emplace_back(i, j);
                pa = i + 1;
                pb = j + 1;
            }
            if (pa != a0)
                match(pa, ae, pb, be, depth + 1);
            else
                nearby(a0, ae, b0, be);
        }
        for (int k = 0; k < tail; ++k)
            m_matches.emplace_back(ae + k, be + k);
    }

    // Without anchors (a text whose paragraphs all recur, as a book of repeated chapters or of
    // blank lines does) a match is looked for close by: where one side's next paragraph comes
    // again within a short reach of the other's, what lies before it came or went; otherwise
    // both paragraphs changed. Linear, and exact for what whole-text commands do: paragraphs
    // dropped, added or changed in place.
    void nearby(int a0, int a1, int b0, int b1)
    {
        constexpr int kReach = 64;
        int i = a0;
        int j = b0;
        while (i < a1 && j < b1) {
            if (same(i, j)) {
                m_matches.emplace_back(i++, j++);
                continue;
            }
            int dropped = 0; // old paragraphs before the one that matches new[j]
            for (int d = 1; d <= kReach && i + d < a1; ++d) {
                if (same(i + d, j)) {
                    dropped = d;
                    break;
                }
            }
            int added = 0; // new paragraphs before the one that matches old[i]
            for (int d = 1; d <= kReach && j + d < b1; ++d) {
                if (same(i, j + d)) {
                    added = d;
                    break;
                }
            }
            if (dropped > 0 && (added == 0 || dropped <= added))
                i += dropped;
            else if (added > 0)
                j += added;
            else {
                ++i;
                ++j;
            }
        }
    }

    // The longest chain of paragraphs unique on both sides that appear in the same order.
    std::vector<std::pair<int, int>> anchors(int a0, int a1, int b0, int b1) const
    {
        struct Seen {
            int countA = 0;
            int indexA = -1;
            int countB = 0;
            int indexB = -1;
        };
        std::unordered_map<size_t, Seen> seen;
        seen.reserve(size_t(a1 - a0) + size_t(b1 - b0));
        for (int i = a0; i < a1; ++i) {
            if (m_a.starts[i + 1] - m_a.starts[i] == 2)
                continue; // blank: never an anchor
            Seen &s = seen[m_a.hashes[i]];
            ++s.countA;
            s.indexA = i;
        }
        for (int j = b0; j < b1; ++j) {
            auto it = seen.find(m_b.hashes[j]);
            if (it == seen.end())
                continue;
            ++it->second.countB;
            it->second.indexB = j;
        }
        std::vector<std::pair<int, int>> pairs;
        for (const auto &[hash, s] : seen) {
            if (s.countA == 1 && s.countB == 1 && same(s.indexA, s.indexB))
                pairs.emplace_back(s.indexA, s.indexB);
        }
        std::sort(pairs.begin(), pairs.end());
        // Longest increasing run of the second indices (patience sorting).
        std::vector<int> pileTops; // index into pairs of each pile's top
        std::vector<int> previous(pairs.size(), -1);
        for (int k = 0; k < int(pairs.size()); ++k) {
            const auto pile = std::lower_bound(pileTops.begin(), pileTops.end(), pairs[k].second,
                                               [&](int top, int value) { return pairs[top].second < value; });
            if (pile != pileTops.begin())
                previous[k] = *(pile - 1);
            if (pile == pileTops.end())
                pileTops.push_back(k);
            else
                *pile = k;
        }
        std::vector<std::pair<int, int>> chain;
        for (int k = pileTops.empty() ? -1 : pileTops.back(); k >= 0; k = previous[k])
            chain.push_back(pairs[k]);
        std::reverse(chain.begin(), chain.end());
        return chain;
    }

    const Paragraphs &m_a;
    const Paragraphs &m_b;
    std::vector<std::pair<int, int>> m_matches;
};

// One run of paragraphs [a, b) of the old text that gives way to [c, d) of the new one, as a
// replacement of characters.
TextEdit replacement(const Paragraphs &A, const Paragraphs &B, int a, int b, int c, int d)
{
    qsizetype oldFrom = A.starts[a];
    qsizetype oldTo = A.starts[b];
    qsizetype newFrom = B.starts[c];
    qsizetype newTo = B.starts[d];
    if ((a == b || c == d) && a > 0) {
        // Whole paragraphs come or go: "\r\n" + them before their place rather than them + "\r\n"
        // after it, which is the same change and never touches the break the text does not have.
        oldFrom -= 2;
        oldTo -= 2;
        newFrom -= 2;
        newTo -= 2;
    } else if (b == A.count()) {
        // Both runs reach the end, and both end in the break that is not there.
        oldTo -= 2;
        newTo -= 2;
    }
    QStringView before = A.text.sliced(oldFrom, oldTo - oldFrom);
    QStringView after = B.text.sliced(newFrom, newTo - newFrom);
    // Only the characters that differ, never cutting a CR LF or a surrogate pair.
    qsizetype head = 0;
    const qsizetype limit = std::min(before.size(), after.size());
    while (head < limit && before[head] == after[head])
        ++head;
    while (head > 0 && (before[head - 1] == u'\r' || before[head - 1].isHighSurrogate()))
        --head;
    qsizetype tail = 0;
    while (tail < limit - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    while (tail > 0 && (before[before.size() - tail] == u'\n' || before[before.size() - tail].isLowSurrogate()))
        --tail;
    return TextEdit{int(oldFrom + head), before.sliced(head, before.size() - head - tail).toString(),
                    after.sliced(head, after.size() - head - tail).toString()};
}

} // namespace

QList<TextEdit> paragraphDiff(QStringView before, QStringView after)
{
    QList<TextEdit> edits;
    if (before == after)
        return edits;
    const Paragraphs A(before);
    const Paragraphs B(after);
    int a = 0;
    int c = 0;
    const auto flush = [&](int b, int d) {
        if (a < b || c < d)
            edits.append(replacement(A, B, a, b, c, d));
    };
    for (const auto &[i, j] : Matcher(A, B).run()) {
        flush(i, j);
        a = i + 1;
        c = j + 1;
    }
    flush(A.count(), B.count());
    return edits;
}

std::optional<QList<TextEdit>> ascendingPatch(const QList<TextEdit> &edits)
{
    bool descending = true;
    bool ascending = true;
    for (qsizetype k = 1; k < edits.size(); ++k) {
        const TextEdit &last = edits[k - 1];
        const TextEdit &e = edits[k];
        descending = descending && e.pos + e.removed.size() <= last.pos;
        ascending = ascending && e.pos >= last.pos + last.inserted.size();
    }
    if (descending)
        return QList<TextEdit>(edits.crbegin(), edits.crend());
    if (!ascending)
        return std::nullopt;
    // Each position counts what the ones before inserted; in the text before them it lies that
    // much nearer the start.
    QList<TextEdit> patch = edits;
    qsizetype shift = 0;
    for (TextEdit &e : patch) {
        const qsizetype grows = e.inserted.size() - e.removed.size();
        e.pos -= int(shift);
        shift += grows;
    }
    return patch;
}

QString appliedAscending(QStringView text, const QList<TextEdit> &edits)
{
    qsizetype size = text.size();
    for (const TextEdit &e : edits)
        size += e.inserted.size() - e.removed.size();
    QString out;
    out.reserve(size);
    qsizetype at = 0;
    for (const TextEdit &e : edits) {
        out.append(text.sliced(at, e.pos - at));
        out.append(e.inserted);
        at = e.pos + e.removed.size();
    }
    out.append(text.sliced(at));
    return out;
}

} // namespace document
