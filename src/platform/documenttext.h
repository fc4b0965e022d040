// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTextDocument;

namespace platform {

// The document's text in the editing control's model: paragraph breaks read as CR LF, a line
// separator inside a paragraph as "\v", picture characters as U+FFFC, everything else as it is.
QString documentText(const QTextDocument &doc);

} // namespace platform
