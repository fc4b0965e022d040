// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"

#include <span>

namespace app {

// Every command family of the editor, in the order the window binds them.
std::span<const FeatureFactory> allFeatures();

} // namespace app
