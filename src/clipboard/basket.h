// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What a drop on the drag basket writes into the document.
namespace clipboard {

// The text that replaces the document's selection: the selection itself (kept), the dropped text
// without its leading blanks, and with line breaks after drops on, a paragraph break. While captures
// go into new files a drop ends in that one break; otherwise a second one leaves an empty line
// between drops.
QString basketInsertion(const QString &selection, const QString &dropped, bool breakAfter, bool gatheringForFiles);

} // namespace clipboard
