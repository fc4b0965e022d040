// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Plain finding and replacing over the editor's text (CR LF paragraph breaks).
namespace search {

// The two entries of the find window's drop-down lists: a paragraph break and a Tab.
inline constexpr char16_t kParagraphEntry[] = u"^回车符";
inline constexpr char16_t kTabEntry[] = u"^制表位";

// A box holding exactly one of the two entries stands for CR LF or Tab; any other text is literal.
QString translateEntry(const QString &boxText);

// The plain-mode search string. Whole word pads the box text with one space on each side, so a
// "whole word" is one between spaces and the spaces belong to the match; a padded entry is never
// translated.
QString plainSearchText(const QString &boxText, bool wholeWord);

// The find window's positions are 1-based, 0 meaning none, and these keep that model.
//
// The first occurrence that starts at or after position lastFound + 1; 0 when there is none.
qsizetype findForward(const QString &text, const QString &what, qsizetype lastFound, Qt::CaseSensitivity cs);
// The last occurrence lying wholly within the first lastFound - 1 characters, so the character just
// before lastFound is never part of it; lastFound 0 searches the whole text.
qsizetype findBackward(const QString &text, const QString &what, qsizetype lastFound, Qt::CaseSensitivity cs);

// Every occurrence, from the first character on and never overlapping, replaced in one pass. An
// empty what changes nothing. count receives the number of replacements.
QString replaceAll(const QString &text, const QString &what, const QString &with, Qt::CaseSensitivity cs,
                   qsizetype *count = nullptr);

// Non-overlapping occurrences from left to right: their number, and their 0-based starts.
qsizetype countOccurrences(const QString &text, const QString &what, Qt::CaseSensitivity cs);
QList<qsizetype> occurrences(const QString &text, const QString &what, Qt::CaseSensitivity cs);

// The first character of the paragraph holding pos, and the position just after its last one (its
// CR, or the end of the text).
qsizetype paragraphStart(const QString &text, qsizetype pos);
qsizetype paragraphEnd(const QString &text, qsizetype pos);

} // namespace search
