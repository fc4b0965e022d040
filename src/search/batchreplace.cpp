// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/batchreplace.h"

#include "document/textfile.h"

#include "textcore/chars.h"

#include "document/mtextutf.h"
#include "search/find.h"


namespace search {

namespace {

} // namespace

QString pairEntry(const QString &find, const QString &replacement)
{
    return find + QStringLiteral(" | ") + replacement;
}

QList<ReplacementPair> pairsOfEntry(const QString &entry)
{
    QList<ReplacementPair> pairs;
    // Every bar is tried as the split point, so "a|b|c" gives two pairs: ("a", "b|c") at the first
    // bar and ("a|b", "c") at the second. A pairEntry text like "x | y" comes back as ("x", "y")
    // after trimming.
    for (qsizetype bar = entry.indexOf(u'|'); bar >= 0; bar = entry.indexOf(u'|', bar + 1)) {
        ReplacementPair p{textcore::trimmedBlanks(QStringView(entry).left(bar)).toString(),
                          textcore::trimmedBlanks(QStringView(entry).mid(bar + 1)).toString()};
        if (!p.find.isEmpty())
            pairs.append(std::move(p));
    }
    return pairs;
}

QString applyEntries(const QString &text, const QStringList &entries, const std::function<void()> &pulse)
{
    QString working = text;
    for (const QString &entry : entries) {
        for (const ReplacementPair &p : pairsOfEntry(entry)) {
            // Each pair works on the output of the pairs before it, so entries "a|b" then "b|c"
            // turn an "a" into "c".
            working = replaceAll(working, p.find, p.replacement, Qt::CaseInsensitive);
            // The pulse comes once per applied pair, not once per entry.
            if (pulse)
                pulse();
        }
    }
    return working;
}

QStringList parseListFile(QByteArrayView bytes)
{
    return textcore::splitAtLineEnds(document::decodeDetect(bytes), true);
}

QString exportEntries(const QStringList &entries)
{
    QString out;
    for (const QString &e : entries)
        out += e + QStringLiteral("\r\n");
    return out;
}

std::optional<QStringList> readListFile(const QString &path, QString *problem)
{
    const document::FileBytes file = document::readFileBytes(path, kMaxListFileBytes);
    if (!file.ok()) {
        // problem is optional: a failure still returns nullopt when it is null.
        if (problem)
            *problem = document::readProblemText(file.problem, file.errorNumber);
        return std::nullopt;
    }
    return parseListFile(file.bytes);
}

} // namespace search
