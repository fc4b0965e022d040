// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/find.h"

namespace search {

namespace {

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// No other character folds to a character that is not a cased letter and folds to itself, so such a
// word matches ignoring case exactly where it matches exactly.
bool hasCase(QStringView what)
{
    for (qsizetype i = 0; i < what.size(); ++i) {
        char32_t c = what[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < what.size() && what[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(what[i], what[++i]);
        const QChar::Category cat = QChar::category(c);
        if (cat == QChar::Letter_Uppercase || cat == QChar::Letter_Lowercase || cat == QChar::Letter_Titlecase
            || QChar::toCaseFolded(c) != c)
            return true;
    }
    return false;
}

// QString::indexOf with the same results, faster on the short words of Chinese text: a word without
// letters that have case is searched exactly even when case is ignored, and a short one by its first
// character, which Qt finds with vector instructions, then compared.
class Finder
{
public:
    Finder(QStringView what, Qt::CaseSensitivity cs)
        : m_what(what), m_cs(cs == Qt::CaseInsensitive && hasCase(what) ? Qt::CaseInsensitive : Qt::CaseSensitive)
    {
    }

    qsizetype in(QStringView text, qsizetype from) const
    {
        // Beyond a few characters a frequent first character would make the comparing quadratic.
        if (m_cs == Qt::CaseInsensitive || m_what.size() > 8 || m_what.isEmpty())
            return text.indexOf(m_what, from, m_cs);
        const QChar first = m_what.front();
        const QStringView rest = m_what.mid(1);
        const qsizetype last = text.size() - m_what.size();
        for (qsizetype at = text.indexOf(first, std::max<qsizetype>(from, 0)); at >= 0 && at <= last;
             at = text.indexOf(first, at + 1)) {
            if (text.mid(at + 1, rest.size()) == rest)
                return at;
        }
        return -1;
    }

private:
    QStringView m_what;
    Qt::CaseSensitivity m_cs;
};

} // namespace

QString translateEntry(const QString &boxText)
{
    if (boxText == QStringView(kParagraphEntry))
        return QStringLiteral("\r\n");
    if (boxText == QStringView(kTabEntry))
        return QStringLiteral("\t");
    return boxText;
}

QString plainSearchText(const QString &boxText, bool wholeWord)
{
    return translateEntry(wholeWord ? u' ' + boxText + u' ' : boxText);
}

qsizetype findForward(const QString &text, const QString &what, qsizetype lastFound, Qt::CaseSensitivity cs)
{
    if (what.isEmpty() || lastFound < 0 || lastFound >= text.size())
        return 0;
    return Finder(what, cs).in(text, lastFound) + 1;
}

qsizetype findBackward(const QString &text, const QString &what, qsizetype lastFound, Qt::CaseSensitivity cs)
{
    if (what.isEmpty() || lastFound < 0)
        return 0;
    const qsizetype limit = lastFound == 0 ? text.size() : std::min(lastFound - 1, text.size());
    if (limit < what.size())
        return 0;
    return text.lastIndexOf(what, limit - what.size(), cs) + 1;
}

QString replaceAll(const QString &text, const QString &what, const QString &with, Qt::CaseSensitivity cs,
                   qsizetype *count)
{
    if (count)
        *count = 0;
    if (what.isEmpty())
        return text;
    const Finder finder(what, cs);
    qsizetype at = finder.in(text, 0);
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    qsizetype n = 0;
    for (; at >= 0; at = finder.in(text, copied)) {
        out.append(QStringView(text).mid(copied, at - copied));
        out.append(with);
        copied = at + what.size();
        ++n;
    }
    out.append(QStringView(text).mid(copied));
    if (count)
        *count = n;
    return out;
}

qsizetype countOccurrences(const QString &text, const QString &what, Qt::CaseSensitivity cs)
{
    if (what.isEmpty())
        return 0;
    const Finder finder(what, cs);
    qsizetype n = 0;
    for (qsizetype at = finder.in(text, 0); at >= 0; at = finder.in(text, at + what.size()))
        ++n;
    return n;
}

QList<qsizetype> occurrences(const QString &text, const QString &what, Qt::CaseSensitivity cs)
{
    QList<qsizetype> starts;
    if (what.isEmpty())
        return starts;
    const Finder finder(what, cs);
    for (qsizetype at = finder.in(text, 0); at >= 0; at = finder.in(text, at + what.size()))
        starts.append(at);
    return starts;
}

qsizetype paragraphStart(const QString &text, qsizetype pos)
{
    pos = std::clamp<qsizetype>(pos, 0, text.size());
    while (pos > 0 && !isBreak(text[pos - 1]))
        --pos;
    return pos;
}

qsizetype paragraphEnd(const QString &text, qsizetype pos)
{
    pos = std::clamp<qsizetype>(pos, 0, text.size());
    while (pos < text.size() && !isBreak(text[pos]))
        ++pos;
    return pos;
}

} // namespace search
