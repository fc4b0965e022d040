// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/textcommand.h"

namespace app {

// Chinese amounts and dates: text made from an answer rather than from the document.
std::span<const TextCommand> generatorTable();

} // namespace app
