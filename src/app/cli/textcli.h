// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/mtextutf.h"

#include <QStringList>

class QIODevice;

namespace app {

struct CliStreams {
    QIODevice *in;
    QIODevice *out;
    QIODevice *err;
};

// quillet-text COMMAND [OPTIONS] [FILE…]: runs one text command over files (standard input when
// none). Returns the exit status: 0 done, 1 a file could not be read, 2 usage error.
int runTextTool(const QStringList &args, const CliStreams &io, document::CodePage fileCodePage);

} // namespace app
