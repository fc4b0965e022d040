// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <map>

namespace printing {

// What copying, searching and pdftotext read from a PDF comes from the ToUnicode CMap of each font,
// which maps the glyphs drawn back to characters. Qt builds it by looking each glyph up in the
// font's character map from U+0000 upwards and keeping the first character found. Where a font
// draws two characters with one glyph, the lower one wins: in Noto CJK 山 comes back as the Kangxi
// radical ⼭ (U+2F2D), 一 as ⼀, 风 as ⻛, so a printed chapter copies with one character in seven
// wrong and cannot be searched. The CMaps are small, uncompressed streams; mending them afterwards
// touches nothing else of the file.

// Every character the ToUnicode CMaps of pdf map any glyph to (the newest version of each CMap,
// after incremental updates). Empty for a file whose CMaps cannot be read.
QSet<char32_t> toUnicodeCharacters(const QByteArray &pdf);

// A ToUnicode CMap: glyph code → the UTF-16 text the glyph stands for.
using ToUnicodeMap = std::map<quint32, QString>;

// pdf with its ToUnicode CMaps as edit leaves them. edit is given the PostScript name of the font
// each CMap belongs to (its /BaseFont, without a subset tag) and the CMap, and says whether it
// changed it. The update is written as replaceToUnicode writes it, on the same terms.
QByteArray editToUnicode(const QByteArray &pdf,
                         const std::function<bool(const QByteArray &fontName, ToUnicodeMap &map)> &edit);

// pdf with every ToUnicode CMap mapping to replace[c] where it mapped to c. The new CMaps are
// appended as an incremental update, so the bytes of pdf stay as they are, in front. pdf itself when
// nothing changes, or when a CMap or the cross-reference table is in a form this does not write
// (compressed streams, cross-reference streams).
QByteArray replaceToUnicode(const QByteArray &pdf, const QHash<char32_t, char32_t> &replace);

} // namespace printing
