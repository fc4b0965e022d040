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

} // namespace platform
