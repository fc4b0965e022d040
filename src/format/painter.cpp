// SPDX-License-Identifier: GPL-3.0-or-later
#include "format/painter.h"

#include "format/rules.h"

#include <cmath>

namespace format {

int painterSize(double points)
{
    // lround rounds halves away from zero: 9.5 becomes 10, not 9.
    return int(std::lround(points));
}

void define(PainterFormat &painter, const CharStyle &s)
{
    // Each field is taken only when the selection holds one value; empty fields keep what the
    // painter had. A pure red colour is stored as "255".
    if (s.fontName)
        painter.fontName = *s.fontName;
    if (s.fontSize)
        painter.fontSize = painterSize(*s.fontSize);
    if (s.color)
        painter.color = QString::number(colorNumber(*s.color));
    if (s.bold)
        painter.bold = *s.bold;
    if (s.italic)
        painter.italic = *s.italic;
    if (s.strikeOut)
        painter.strikeOut = *s.strikeOut;
    if (s.underline)
        painter.underline = *s.underline;
}

std::optional<CharStyle> painterStyle(const PainterFormat &painter)
{
    if (painter.fontName.isEmpty())
        return std::nullopt;
    CharStyle s;
    s.fontName = painter.fontName;
    if (painter.fontSize > 0)
        s.fontSize = painter.fontSize;
    // Text that does not parse, such as "abc", or that lies outside 0..0xFFFFFF, such as "-1",
    // leaves the colour empty. The four flags are always set.
    bool ok = false;
    const qint64 n = painter.color.toLongLong(&ok);
    if (ok && n >= 0 && n <= 0xFFFFFF)
        s.color = colorFromNumber(n);
    s.bold = painter.bold;
    s.italic = painter.italic;
    s.strikeOut = painter.strikeOut;
    s.underline = painter.underline;
    return s;
}

} // namespace format
