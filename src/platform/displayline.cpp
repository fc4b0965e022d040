// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/displayline.h"

#include "platform/editorcontrol.h"

namespace platform {

QString readDisplayLine(const EditorControl &control, int line)
{
    // Out of range, the control reports no start; there is nothing to read then.
    if (control.lineIndex(line) < 0)
        return {};
    return control.line(line);
}

QStringList displayLines(const EditorControl &control)
{
    const int n = control.lineCount();
    QStringList lines;
    lines.reserve(n);
    for (int i = 0; i < n; ++i)
        lines.append(readDisplayLine(control, i));
    return lines;
}

int caretColumn(const EditorControl &control)
{
    const int end = control.selStart() + control.selLength();
    return end - control.lineIndex(control.lineFromChar(end)) + 1;
}

} // namespace platform
