// SPDX-License-Identifier: GPL-3.0-or-later
#include "format/styles.h"

namespace format {
namespace {

// The result is a copy of a when both fields hold equal values. Two empty fields stay empty, as
// does any pair with one empty field.
template<typename T>
std::optional<T> agree(const std::optional<T> &a, const std::optional<T> &b)
{
    if (a && b && *a == *b)
        return a;
    return std::nullopt;
}

// An empty field in over leaves base untouched, so it never clears a value.
template<typename T>
void take(std::optional<T> &base, const std::optional<T> &over)
{
    if (over)
        base = over;
}

} // namespace

// Aggregate initialisation is positional. The arguments must follow CharStyle's field order, so a
// new field has to be added here at the same place; the same holds for ParaStyle below.
CharStyle merged(const CharStyle &a, const CharStyle &b)
{
    return CharStyle{agree(a.fontName, b.fontName), agree(a.fontSize, b.fontSize), agree(a.color, b.color),
                     agree(a.bold, b.bold),         agree(a.italic, b.italic),     agree(a.underline, b.underline),
                     agree(a.strikeOut, b.strikeOut), agree(a.charOffset, b.charOffset)};
}

ParaStyle merged(const ParaStyle &a, const ParaStyle &b)
{
    return ParaStyle{agree(a.indent, b.indent), agree(a.hangingIndent, b.hangingIndent),
                     agree(a.rightIndent, b.rightIndent), agree(a.alignment, b.alignment), agree(a.bullet, b.bullet)};
}

// Example: base bold true with over bold false gives false. With over bold empty, the result stays
// true.
CharStyle overlaid(const CharStyle &base, const CharStyle &over)
{
    CharStyle s = base;
    take(s.fontName, over.fontName);
    take(s.fontSize, over.fontSize);
    take(s.color, over.color);
    take(s.bold, over.bold);
    take(s.italic, over.italic);
    take(s.underline, over.underline);
    take(s.strikeOut, over.strikeOut);
    take(s.charOffset, over.charOffset);
    return s;
}

} // namespace format
