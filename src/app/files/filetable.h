// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/textcommand.h"

namespace app {

// Counts, encrypted files and lyrics as quillet-text runs them.
std::span<const TextCommand> fileTable();

} // namespace app
