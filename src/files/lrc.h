// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace files {

// Plain lyrics from the text of an LRC file: every time tag of a line gives the line's lyric once,
// the lyrics come out in the text order of their tags (letter case ignored: blank lines first, tags
// with letters such as [ti:Title] after the times, as empty lines), one per line with CR LF, blanks
// trimmed off the whole. Lines may end in CR LF, CR or LF: files from Linux players end in LF only.
QString lrcToText(QStringView fileText);

} // namespace files
