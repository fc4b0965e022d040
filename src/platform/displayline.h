// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

class EditorControl;

// The text of display line `line` of the control, without its line break: what commands that work
// "line by line" read, so that with word wrap on every soft wrap becomes a line of its own. Empty
// for an empty line and for a line number out of range; it never fails.
QString readDisplayLine(const EditorControl &control, int line);

} // namespace platform
