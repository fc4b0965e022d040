// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The idiom file: one idiom a line, its fields marked by the ASCII digits 1 (pinyin), 2 (meaning),
// 3 (source) and 4 (example).
namespace reference {

// The entries of the file's text, in file order: every line that is not empty. Lines end at CR, LF
// or CR LF.
QStringList idiomEntries(const QString &fileText);

// An entry as the window shows it: "成语：" and the idiom, then each field on a paragraph of its own
// under its label. Every marking digit counts, wherever it stands.
QString idiomDisplay(const QString &entry);

// The first entry that begins with prefix, letter case aside; 0 for an empty prefix, -1 when none.
int idiomPrefixIndex(const QStringList &entries, const QString &prefix);

// Every entry that begins with prefix, letter case aside, in file order.
QStringList idiomsBeginningWith(const QStringList &entries, const QString &prefix);

// The counter under the list: after loading, and with an entry chosen (index 0-based).
QString idiomCountText(int total);
QString idiomPositionText(int total, int index);

} // namespace reference
