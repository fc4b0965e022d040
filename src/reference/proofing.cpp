// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/proofing.h"

#include "textcore/chars.h"

#include <limits>

namespace reference {

namespace {

// limit: the most characters the result may have; an entry that would make the text longer than
// that changes nothing.
QString replaceEvery(const QString &text, const QString &word, const QString &with, int *count,
                     qsizetype limit = std::numeric_limits<qsizetype>::max())
{
    if (word.isEmpty())
        return text;
    QString out;
    qsizetype from = 0;
    int found = 0;
    for (;;) {
        const qsizetype at = text.indexOf(word, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        out += QStringView(text).mid(from, at - from);
        out += with;
        from = at + word.size();
        ++found;
        if (out.size() > limit)
            return text;
    }
    if (from == 0)
        return text;
    out += QStringView(text).mid(from);
    if (out.size() > limit)
        return text;
    *count += found;
    return out;
}

} // namespace

QList<ProofEntry> proofEntries(const QString &fileText)
{
    QList<ProofEntry> entries;
    QStringList lines = textcore::splitAtLineEnds(fileText, true);
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF)))
        lines.first().remove(0, 1);
    for (const QString &line : std::as_const(lines)) {
        if (line.isEmpty())
            continue;
        QStringList fields = line.split(u'/');
        ProofEntry e;
        e.line = line;
        e.word = fields.takeFirst();
        e.suggestions = fields;
        entries.append(e);
    }
    return entries;
}

ProofingWalk::Step ProofingWalk::findFrom(const QString &text, int start)
{
    for (int i = std::max(start, 0); i < m_entries.size(); ++i) {
        m_current = i;
        const ProofEntry &e = m_entries[i];
        const qsizetype at = e.word.isEmpty() ? -1 : text.indexOf(e.word, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            m_word = e.word;
            m_suggestions = e.suggestions;
            m_replacement = m_suggestions.value(0);
            m_position = at;
            ++m_found;
            return {std::nullopt, at, e.word.size(), false};
        }
        m_progress = i;
    }
    // The bar stands still on the entry last found: when that was the last entry, the walk ends
    // without the message, as the bar never reached its end.
    Step s;
    s.finished = atEnd();
    return s;
}

ProofingWalk::Step ProofingWalk::nextOccurrence(const QString &text, qsizetype from)
{
    const qsizetype at = m_word.isEmpty() ? -1 : text.indexOf(m_word, from, Qt::CaseInsensitive);
    if (at < 0)
        return findFrom(text, m_current + 1);
    m_position = at;
    return {std::nullopt, at, m_word.size(), false};
}

ProofingWalk::Step ProofingWalk::ignoreOnce(const QString &text)
{
    if (m_current < 0)
        return {};
    // Just past the occurrence being looked at, so a word at the very start of the text is left too,
    // and an occurrence right after it is not skipped.
    return nextOccurrence(text, std::max<qsizetype>(m_position, 0) + m_word.size());
}

ProofingWalk::Step ProofingWalk::change(const QString &text, qsizetype selStart, qsizetype selLength,
                                        const QString &replacement)
{
    if (m_current < 0 || selLength <= 0 || selStart < 0 || selStart + selLength > text.size())
        return {};
    m_replacement = replacement;
    QString changed = text;
    changed.replace(selStart, selLength, replacement);
    ++m_replaced;
    Step s = nextOccurrence(changed, selStart + replacement.size());
    s.newText = changed;
    return s;
}

ProofingWalk::Step ProofingWalk::changeAll(const QString &text)
{
    if (m_current < 0)
        return {};
    // A word without a suggestion has nothing to become: replacing it would only delete it.
    const QString changed = m_suggestions.isEmpty() ? text : replaceEvery(text, m_word, m_replacement, &m_replaced);
    Step s = findFrom(changed, m_current + 1);
    if (changed != text)
        s.newText = changed;
    return s;
}

ProofingWalk::Step ProofingWalk::changeAutomatically(const QString &text)
{
    if (m_current < 0)
        return {};
    QString changed = m_suggestions.isEmpty() ? text : replaceEvery(text, m_word, m_replacement, &m_replaced);
    Step s;
    // Every entry runs over what the ones before it made, so a dictionary whose replacements hold
    // later entries' words (x→xx, then x→xx again …) would double the text entry after entry until
    // memory ran out. No proofreading makes a text more than twice as long: an entry that would is
    // left out.
    const qsizetype limit = 2 * text.size() + (qsizetype(1) << 20);
    for (int i = m_current + 1; i < m_entries.size(); ++i) {
        m_current = i;
        const ProofEntry &e = m_entries[i];
        if (e.suggestions.isEmpty())
            break;
        m_word = e.word;
        m_suggestions = e.suggestions;
        m_replacement = e.suggestions.first();
        const int before = m_replaced;
        changed = replaceEvery(changed, e.word, m_replacement, &m_replaced, limit);
        if (m_replaced != before)
            ++m_found;
        m_progress = i;
    }
    if (changed != text)
        s.newText = changed;
    s.finished = atEnd();
    return s;
}

QString ProofingWalk::endMessage() const
{
    return QStringLiteral("词语校对结束!共找到%1组可疑词语，并替换掉%2处  ").arg(m_found).arg(m_replaced);
}

QString proofreadAutomatically(const QString &text, const QList<ProofEntry> &entries)
{
    ProofingWalk walk(entries);
    const ProofingWalk::Step first = walk.begin(text);
    if (first.selStart < 0)
        return text;
    return walk.changeAutomatically(text).newText.value_or(text);
}

} // namespace reference
