// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/datapaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

QString userDataFolder()
{
    const QString dir = qEnvironmentVariable("QUILLET_DATA_DIR");
    if (!dir.isEmpty())
        return dir;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quillet");
}

QString dataFileForWriting(const QString &name)
{
    return QDir(userDataFolder()).filePath(name);
}

QString dataFileForReading(const QString &name)
{
    const QString user = dataFileForWriting(name);
    if (QFileInfo::exists(user))
        return user;
    const QString appDir = QCoreApplication::applicationDirPath();
    for (const QString &dir : QStringList{appDir, appDir + QStringLiteral("/../share/quillet")}) {
        const QString candidate = QDir(dir).filePath(name);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return user;
}

} // namespace app
