// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/startup.h"

namespace app {

// Two small start-up helpers: one joins the command line into a single path, and the other splits
// a path at its last slash.
QString commandLinePath(const QStringList &argumentsAfterProgram)
{
    QString line = argumentsAfterProgram.join(u' ').trimmed();
    if (line.startsWith(u'"'))
        line.remove(0, 1);
    if (line.endsWith(u'"'))
        line.chop(1);
    return line;
}

QString parentFolder(const QString &path, bool *ok)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (ok)
        *ok = slash >= 0;
    return slash >= 0 ? path.left(slash) : QString();
}

} // namespace app
