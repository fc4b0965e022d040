// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/mtextutf.h"

#include <QString>
#include <QStringList>

class QIODevice;

namespace app {

// quillet-text's commands over a novel's chapters, which write listings and files rather than a
// text: chapters, to-epub, split-chapters.
bool isBookCommand(const QString &name);
// Their lines of the help.
QString bookCommandsHelp();
// args start with the command's name. chapterPattern is the user's heading rule (empty: built in).
// Returns the exit status: 0 done, 1 a file could not be read or written, 2 usage error.
int runBookCommand(const QStringList &args, QIODevice *in, QIODevice *out, QIODevice *err, document::CodePage cp,
                   const QString &chapterPattern);

} // namespace app
