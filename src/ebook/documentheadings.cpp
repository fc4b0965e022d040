// SPDX-License-Identifier: GPL-3.0-or-later
#include "ebook/documentheadings.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace ebook {

namespace {

bool mayBeHeading(const QTextDocument &doc, const QTextBlock &b)
{
    // A heading is short once the blanks around it are dropped; counting those blanks costs a few
    // characters where copying the paragraph's text costs all of it, for every indented paragraph.
    const int length = b.length() - 1;
    if (length <= kMaxHeadingLength)
        return true;
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\u00A0'; };
    const int start = b.position();
    int from = 0;
    int to = length;
    while (from < to && to - from > kMaxHeadingLength && blank(doc.characterAt(start + from)))
        ++from;
    while (to > from && to - from > kMaxHeadingLength && blank(doc.characterAt(start + to - 1)))
        --to;
    return to - from <= kMaxHeadingLength;
}

} // namespace

void DocumentHeadings::scanBlocks(const QTextBlock &from, int endPosition, QList<Entry> *into) const
{
    const QTextDocument &doc = *from.document();
    for (QTextBlock b = from; b.isValid() && b.position() <= endPosition; b = b.next()) {
        if (!mayBeHeading(doc, b))
            continue;
        const QString text = b.text();
        if (const HeadingLevel level = m_rule.level(text))
            into->append({b.position(), level, trimmedLine(text).toString()});
    }
}

void DocumentHeadings::rescan(const QTextDocument &doc)
{
    m_entries.clear();
    scanBlocks(doc.begin(), doc.characterCount(), &m_entries);
}

bool DocumentHeadings::update(const QTextDocument &doc, int position, int removed, int added)
{
    // Before the edit the paragraphs it touched started at or after the start of the paragraph
    // holding position (text before position is unchanged) and at or before its old end.
    const QTextBlock first = doc.findBlock(position);
    const int firstStart = first.isValid() ? first.position() : position;
    const int oldEnd = position + removed;
    const int delta = added - removed;
    auto lo = std::lower_bound(m_entries.begin(), m_entries.end(), firstStart,
                               [](const Entry &e, int p) { return e.position < p; });
    auto hi = std::upper_bound(lo, m_entries.end(), oldEnd, [](int p, const Entry &e) { return p < e.position; });
    const QList<Entry> before(lo, hi);
    QList<Entry> found;
    scanBlocks(first.isValid() ? first : doc.begin(), position + added, &found);
    const qsizetype at = lo - m_entries.begin();
    const qsizetype count = hi - lo;
    for (auto it = hi; it != m_entries.end(); ++it)
        it->position += delta;
    m_entries.remove(at, count);
    for (qsizetype k = 0; k < found.size(); ++k)
        m_entries.insert(at + k, found[k]);

    // Moving alone changes nothing the contents show.
    if (before.size() != found.size())
        return true;
    for (qsizetype k = 0; k < found.size(); ++k) {
        if (before[k].title != found[k].title || before[k].level != found[k].level)
            return true;
    }
    return false;
}

int DocumentHeadings::indexAt(int position) const
{
    auto it = std::upper_bound(m_entries.begin(), m_entries.end(), position, [](int p, const Entry &e) { return p < e.position; });
    return int(it - m_entries.begin()) - 1;
}

} // namespace ebook
