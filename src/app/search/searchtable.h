// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/textcommand.h"

namespace app {

// Replacing throughout a text, as the find-and-replace and batch-replace windows do it.
std::span<const TextCommand> searchTable();

} // namespace app
