// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

class EditorControl;

// The text of display line `line` of the control, without its line break: what commands that work
// "line by line" read, so that with word wrap on every soft wrap becomes a line of its own. Empty
// for an empty line and for a line number out of range; it never fails.
QString readDisplayLine(const EditorControl &control, int line);

// Every display line of the control, read once: the commands that walk "lines" walk what the window
// shows, so soft wraps become hard breaks.
QStringList displayLines(const EditorControl &control);

// The caret's column as the status bar shows it: 1-based, within the display line of the selection's
// end.
int caretColumn(const EditorControl &control);

} // namespace platform
