// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Batch replacement: lists of entries "find | replacement", applied one after the other, letter case
// ignored.
namespace search {

struct ReplacementPair {
    QString find;
    QString replacement;
    friend bool operator==(const ReplacementPair &, const ReplacementPair &) = default;
};

// The entry the batch window adds for a pair.
QString pairEntry(const QString &find, const QString &replacement);

// Every vertical bar of an entry is a split point, in order: the text before the bar is found and
// replaced by the text after it, each with ASCII spaces trimmed (U+3000 stays). A pair whose find
// text is empty is left out; an entry without a bar gives none.
QList<ReplacementPair> pairsOfEntry(const QString &entry);

// Applies the pairs of every entry in order, each working on what the one before produced. pulse,
// when given, is called between pairs so a long list can keep the caller's window alive.
QString applyEntries(const QString &text, const QStringList &entries, const std::function<void()> &pulse = {});

// A list file: its mark names the encoding (UTF-8 or GB18030 without one); every non-empty line is an
// entry, in file order. Lines end at CR LF, LF or CR.
QStringList parseListFile(QByteArrayView bytes);

// A list file is a few thousand entries at most; anything much larger is no list.
inline constexpr qint64 kMaxListFileBytes = qint64(16) << 20;

// The entries of the list file at path, read as a regular file of at most kMaxListFileBytes (a FIFO
// or a device is refused instead of read); nullopt with *problem saying why it could not be read.
std::optional<QStringList> readListFile(const QString &path, QString *problem = nullptr);

// The list as a text, each entry followed by CR LF.
QString exportEntries(const QStringList &entries);

} // namespace search
