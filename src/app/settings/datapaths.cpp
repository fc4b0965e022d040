// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/datapaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

QString userDataFolder()
{
    // An empty value counts as unset and falls through to the desktop's folder.
    const QString dir = qEnvironmentVariable("QUILLET_DATA_DIR");
    if (!dir.isEmpty())
        return dir;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quillet");
}

QString dataFileForWriting(const QString &name)
{
    return QDir(userDataFolder()).filePath(name);
}

namespace {

QStringList shippedFolders()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    // Searched in this order: the program's own folder, then its installed share folder, e.g.
    // /usr/bin gives /usr/bin/../share/quillet.
    return {appDir, appDir + QStringLiteral("/../share/quillet")};
}

} // namespace

QString dataFileForReading(const QString &name)
{
    const QString user = dataFileForWriting(name);
    // The user's copy wins even when a shipped one exists.
    if (QFileInfo::exists(user))
        return user;
    for (const QString &dir : shippedFolders()) {
        const QString candidate = QDir(dir).filePath(name);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // Found nowhere: the caller gets the same path a write would use.
    return user;
}

QStringList copyDefaultDataFiles(const QStringList &names, const QString &userFolder, const QStringList &shippedFolders)
{
    QStringList copied;
    for (const QString &name : names) {
        const QString target = QDir(userFolder).filePath(name);
        // exists() follows links, so a link whose target is gone reads as absent; isSymLink keeps
        // such a link from being taken as a missing file.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        for (const QString &dir : shippedFolders) {
            const QString source = QDir(dir).filePath(name);
            if (!QFileInfo(source).isFile())
                continue;
            // The copy is the user's to edit, whatever the installed file's mode.
            if (QDir().mkpath(userFolder) && QFile::copy(source, target)) {
                // Owner read-write, everyone else read-only.
                QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
                copied.append(name);
            }
            // Only the first folder holding a regular file is tried; a failed copy does not fall
            // back to the next folder.
            break;
        }
    }
    return copied;
}

QStringList provideDefaultDataFiles()
{
    return copyDefaultDataFiles(userDefaultFiles(), userDataFolder(), shippedFolders());
}

} // namespace app
