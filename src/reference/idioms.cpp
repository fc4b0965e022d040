// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/idioms.h"

#include "textcore/chars.h"

namespace reference {

QStringList idiomEntries(const QString &fileText)
{
    QStringList entries = textcore::splitAtLineEnds(fileText, true);
    // A file saved with a byte-order mark as its first character still begins with its first idiom.
    if (!entries.isEmpty() && entries.first().startsWith(QChar(0xFEFF))) {
        entries.first().remove(0, 1);
        if (entries.first().isEmpty())
            entries.removeFirst();
    }
    return entries;
}

QString idiomDisplay(const QString &entry)
{
    // Every marking digit is replaced, in this order, even inside a field: a year written in ASCII
    // digits in a source text turns into labels, which is why the file writes no such digits.
    QString text = entry;
    text.replace(u'1', QStringLiteral("\r\n\r\n拼音："));
    text.replace(u'2', QStringLiteral("\r\n\r\n释义："));
    text.replace(u'3', QStringLiteral("\r\n\r\n出处："));
    text.replace(u'4', QStringLiteral("\r\n\r\n示例："));
    return QStringLiteral("成语：") + text;
}

int idiomPrefixIndex(const QStringList &entries, const QString &prefix)
{
    if (prefix.isEmpty())
        return entries.isEmpty() ? -1 : 0;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

QStringList idiomsBeginningWith(const QStringList &entries, const QString &prefix)
{
    QStringList found;
    for (const QString &e : entries) {
        if (e.startsWith(prefix, Qt::CaseInsensitive))
            found.append(e);
    }
    return found;
}

QString idiomCountText(int total)
{
    return QStringLiteral("共有成语%1条").arg(total);
}

QString idiomPositionText(int total, int index)
{
    return QStringLiteral("共有成语%1条,当前条为第%2条").arg(total).arg(index + 1);
}

} // namespace reference
