// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/patterns.h"

#include <algorithm>

namespace files {

namespace {

// One character of the name for '?': a surrogate pair is a single character.
qsizetype charLength(QStringView s, qsizetype at)
{
    return at + 1 < s.size() && s[at].isHighSurrogate() && s[at + 1].isLowSurrogate() ? 2 : 1;
}

bool sameLetter(QChar a, QChar b)
{
    // Case folding is compared one UTF-16 unit at a time, so letters outside the basic plane only
    // match exactly.
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

QStringList splitPatterns(const QString &patternList)
{
    QStringList out;
    for (const QString &piece : patternList.split(u';')) {
        QString p = piece;
        // Only spaces are stripped, not tabs: " *.txt ; ;*.log" gives *.txt and *.log.
        while (p.startsWith(u' '))
            p.remove(0, 1);
        while (p.endsWith(u' '))
            p.chop(1);
        if (!p.isEmpty())
            out.append(p);
    }
    return out;
}

bool wildcardMatch(QStringView name, QStringView pattern)
{
    // The shortcut is what lets *.* match a name without a dot, which the loop below would reject.
    if (pattern == u"*.*" || pattern == u"*")
        return true;
    // Greedy matching that backtracks only to the last '*': linear in practice and never recursive,
    // so a hostile pattern of many stars cannot blow the stack.
    qsizetype n = 0, p = 0;
    qsizetype starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == u'?') {
            n += charLength(name, n);
            ++p;
        } else if (p < pattern.size() && sameLetter(pattern[p], name[n])) {
            ++n;
            ++p;
        } else if (starP >= 0) {
            p = starP + 1;
            starN += charLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool matchesAny(QStringView name, const QStringList &patterns)
{
    if (patterns.isEmpty())
        return true;
    return std::any_of(patterns.cbegin(), patterns.cend(), [name](const QString &p) { return wildcardMatch(name, p); });
}

void sortNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names equal without case are ordered by UTF-16 code units, so A comes before a and no
        // two distinct names tie.
        return c != 0 ? c < 0 : a < b;
    });
}

QStringList filterNames(const QStringList &sortedNames, const QString &patternList)
{
    const QStringList patterns = splitPatterns(patternList);
    // A list of only blanks and semicolons lets every name through.
    if (patterns.isEmpty())
        return sortedNames;
    QStringList out;
    for (const QString &name : sortedNames) {
        if (matchesAny(name, patterns))
            out.append(name);
    }
    return out;
}

} // namespace files
