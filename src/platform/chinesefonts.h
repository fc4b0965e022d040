// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;

namespace platform {

// Documents, settings and the program's own windows name the Chinese fonts of another desktop
// (宋体, 黑体, 楷体_GB2312 …). Each such name that no installed font answers to is given an installed
// font that holds Chinese, of a like style where there is one. A Latin font that fontconfig would
// pick instead shows every run of Han in a fallback font, and laying those runs out costs about a
// third more than one font that holds the whole text.
//
// In the fonts those names stand for, a Latin letter, digit or space is exactly half as wide as a
// Han character, and texts are written for that: calendars, tables drawn with ─│┼ and columns padded
// with spaces line up only then. Most Chinese fonts of a Linux desktop (Noto Serif CJK, WenQuanYi
// Micro Hei) have proportional Latin, so such a font is chosen first, measured at start-up; the
// others follow only where none is installed.
void substituteChineseFonts();

// Whether 40 ASCII characters of family are as wide as 20 Han characters, within half a pixel,
// without help from any other font.
bool latinHalfOfHan(const QString &family);

} // namespace platform
