// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace app {

// The file named on the command line: the arguments after the program's name joined by blanks, so an
// unquoted path with blanks still names one file, trimmed, with one double quote dropped from each end.
// Empty when none was named.
QString commandLinePath(const QStringList &argumentsAfterProgram);

// The part of a path before its last "/"; "/a/b.txt" gives "/a", "/b.txt" gives "". ok is false for a
// path without "/".
QString parentFolder(const QString &path, bool *ok = nullptr);

} // namespace app
