// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

namespace app {

// Character and paragraph formats of the selection, the format painter, the editor's look and
// behaviour switches, and the pictures, embedded files, effect text and font demo of the Insert menu.
std::unique_ptr<Feature> makeFormatCommands(CommandContext &ctx);

// The effect-text picture file the window writes and its Insert button reads.
inline constexpr char16_t kEffectPictureFile[] = u"word.bmp";

} // namespace app
