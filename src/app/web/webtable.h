// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/textcommand.h"
#include "web/textpage.h"

namespace app {

// Percent-decoding, page compression and the conversions between pages and text as quillet-text runs
// them.
std::span<const TextCommand> webTable();

// The page settings of text-to-html's options (--title=T, --bg=#RRGGBB …); nullopt with *error set
// for an option it does not know or an effects file it cannot read.
std::optional<web::PageOptions> pageOptions(const QStringList &args, QString *error);

} // namespace app
