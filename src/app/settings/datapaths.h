// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace app {

// The user's data folder: QUILLET_DATA_DIR when set, else the desktop's data folder plus "quillet".
QString userDataFolder();

// A data file to read: the user's own copy first, then the one shipped beside the program or in its
// installed share folder; the user's path when the file is nowhere.
QString dataFileForReading(const QString &name);

// A data file to write: always in the user's data folder.
QString dataFileForWriting(const QString &name);

} // namespace app
