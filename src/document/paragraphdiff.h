// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/undohistory.h"

#include <QList>
#include <QStringView>

#include <optional>

namespace document {

// The replacements that turn `before` into `after`, two texts whose paragraphs end in CR LF, found
// paragraph by paragraph: paragraphs both texts hold once anchor the match, and only the runs between
// anchors that differ become replacements, each trimmed to the characters that differ. Positions are
// in `before`; the replacements come in ascending order and never overlap, and no replacement cuts a
// CR LF or a surrogate pair. A command that drops every blank paragraph of a novel so changes only
// where the blank paragraphs were, instead of the whole text.
QList<TextEdit> paragraphDiff(QStringView before, QStringView after);

// The replacements of an undo step (each at a position in the text the ones before it left) in the
// form paragraphDiff gives: ascending, positions in the text before the first. nullopt unless each
// one lies wholly after the one before it or wholly before it.
std::optional<QList<TextEdit>> ascendingPatch(const QList<TextEdit> &edits);

// Applies replacements given as paragraphDiff gives them (ascending, positions in `text`) in one pass.
QString appliedAscending(QStringView text, const QList<TextEdit> &edits);

} // namespace document
