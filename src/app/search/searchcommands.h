// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"
#include "search/range.h"

#include <QColor>

namespace platform {
class EditorControl;
}

namespace app {

// The Search menu: quick find and find next, the find-and-replace, batch-replace and matching-find
// windows, the caret moves, highlighting and counting.
std::unique_ptr<Feature> makeSearchCommands(CommandContext &ctx);

// Colours each range of the document in turn and leaves the last one selected, letting events
// through by time. Each range is one format change, after which the control lays the rest of the
// document out again.
void colourRanges(platform::EditorControl &editor, const QList<search::Range> &ranges, const QColor &colour);

} // namespace app
