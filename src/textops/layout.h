// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace textops {

// Lines are split at CR LF; a text ending in CR LF has an empty last line.

// The lines laid out in two columns joined by an ideographic space, the left column holding the first
// ⌈n/2⌉ lines; every output line ends in CR LF. Empty when the text has no CR LF after its first
// character (nothing to pair).
QString rowsToColumns(const QString &text);

// What the width question proposes: the first line's length div 2.
int columnsToRowsDefaultWidth(const QString &text);
// Two columns back into rows: first every line's left part, then every line's right part, each
// followed by CR LF. With width 0 (or less) or the proposed width each line is cut in halves of its
// own len div 2, dropping the middle character of an odd line, the separator of two equal columns.
// Otherwise the left part is the first width characters and the right part the rest without leading
// ASCII spaces; a line shorter than width adds nothing to the right block.
QString columnsToRows(const QString &text, int width);

// A paragraph shifted by one unit: four spaces in front, or taken away from the front (four ASCII
// spaces, else two ideographic spaces, else nothing changes).
QString shiftRight(const QString &text);
QString shiftLeft(const QString &text);

// The characters in reverse order, with a surrogate pair and a CR LF each kept as one character, so
// the result is valid text with as many line breaks as before.
QString reverseText(const QString &text);

// The text followed by copies more of it; once when copies is 0 or less.
QString cloneText(const QString &text, int copies);

} // namespace textops
