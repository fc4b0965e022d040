// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>
#include <vector>

class QRandomGenerator;

namespace textops {

enum class SortOrder { Ascending, Descending, Random };

struct SortOptions {
    SortOrder order = SortOrder::Ascending;
    // Drop an item when one kept before it begins with it, letter case ignored: of "abc" then "ab"
    // only "abc" stays, while "ab" then "abc" keeps both.
    bool dropRepeats = false;
    // Empty: sort lines. Otherwise items are parted by the separator, which must be one character.
    QString separator;
};

// Ascending in the Chinese locale's order (pinyin for Chinese), letter case ignored; items that
// compare equal keep their order.
void sortAscending(QStringList &items);
// The same order as indices into items.
std::vector<qsizetype> ascendingOrder(std::span<const QStringView> items);

// The selection sorted. Lines come back each followed by CR LF (a selection without a final line
// break gains one); items by separator come back joined by it. One empty item, which sorts first,
// is dropped. The text comes back unchanged when there is nothing to sort: no item, or a separator
// of more than one character, which never completes an item. random: for the random order (the
// global generator when null).
QString sortText(const QString &text, const SortOptions &options, QRandomGenerator *random = nullptr);

} // namespace textops
