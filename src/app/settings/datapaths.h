// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace app {

// The user's data folder: QUILLET_DATA_DIR when set, else the desktop's data folder plus "quillet".
QString userDataFolder();

// A data file to read: the user's own copy first, then the one shipped beside the program or in its
// installed share folder; the user's path when the file is nowhere.
QString dataFileForReading(const QString &name);

// A data file to write: always in the user's data folder.
QString dataFileForWriting(const QString &name);

// The data files the user edits and keeps (the phrase library, the web page effects); a fresh user
// data folder gets a copy of the ones shipped with the program.
inline const QStringList &userDefaultFiles()
{
    static const QStringList names{QStringLiteral("phrase.txt"), QStringLiteral("css.txt")};
    return names;
}

// Copies each of names that userFolder lacks from the first of shippedFolders holding it, making
// userFolder when needed; a file the user has, even an emptied one, is left alone. Returns the
// files copied.
QStringList copyDefaultDataFiles(const QStringList &names, const QString &userFolder, const QStringList &shippedFolders);

// At start-up: the user's data folder from the files beside the program or in its share folder.
QStringList provideDefaultDataFiles();

} // namespace app
