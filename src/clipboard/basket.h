// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

// What a drop on the drag basket writes into the document.
namespace clipboard {

// The text that replaces the document's selection: the selection itself (kept), the dropped text
// without its leading blanks, and with line breaks after drops on, a paragraph break. While captures
// go into new files a drop ends in that one break; otherwise a second one leaves an empty line
// between drops.
QString basketInsertion(const QString &selection, const QString &dropped, bool breakAfter, bool gatheringForFiles);

// The basket's clock: the time in the locale's own time format with seconds ("14:05:09",
// "2:05:09 PM"), without the time zone that the long format may carry.
QString basketClockText(const QTime &time, const QLocale &locale);

} // namespace clipboard
