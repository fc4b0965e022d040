// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Documents, settings and the program's own windows name the Chinese fonts of another desktop
// (宋体, 黑体, 楷体_GB2312 …). Each such name that no installed font answers to is given an installed
// font that holds Chinese, of a like style where there is one. A Latin font that fontconfig would
// pick instead shows every run of Han in a fallback font, and laying those runs out costs about a
// third more than one font that holds the whole text.
void substituteChineseFonts();

} // namespace platform
