// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The file list's patterns: ";"-separated wildcards as the file list of the pane understands them.
namespace files {

// The pattern the file list starts with when no saved one exists.
inline constexpr char16_t kDesignPattern[] = u"*.txt;*.rtf;*.ini;*.log;*.bat;*.sys;*.htm;*.html;*.asp;*.js";

// The pieces of a pattern list, blanks around each removed, empty pieces dropped.
QStringList splitPatterns(const QString &patternList);

// '*' matches any run of characters, '?' exactly one, everything else itself; letter case is ignored,
// as names were on the system the patterns come from. "*.*" matches every name, with or without a dot.
bool wildcardMatch(QStringView name, QStringView pattern);

// Whether name matches one of the patterns; an empty list matches every name.
bool matchesAny(QStringView name, const QStringList &patterns);

// List order: names compared without regard to letter case, ties broken by exact comparison so the
// order never depends on how the folder happened to be read.
void sortNames(QStringList &names);

// The names (already in list order) that the pattern list lets through, order kept.
QStringList filterNames(const QStringList &sortedNames, const QString &patternList);

} // namespace files
