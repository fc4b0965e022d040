// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file on hostile bytes: reading must end, and a value written afterwards must read back
// exactly, from the same store and from a fresh one, whatever the rest of the file held.
#include "app/settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each run writes the file twice; on a memory file system that is a copy, not a disk write, and
    // the store's reading and writing are what is being tried.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/quillet-fuzz-XXXXXX")
                                                                       : QString());
    const QString path = dir.filePath(QStringLiteral("quillet.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    app::SettingsStore store(path);
    (void)store.read(QStringLiteral("setting"), QStringLiteral("codepage"));
    (void)store.read(QStringLiteral("recent"), QStringLiteral("history(0)"));
    // A value with the characters the file format has to escape, and a trailing blank.
    const QString value = QStringLiteral("a=b\\c\r\n[x] ");
    if (!store.write(QStringLiteral("setting"), QStringLiteral("lineword"), value))
        return 0; // a file the store refuses to rewrite (too large) keeps its bytes
    if (store.read(QStringLiteral("setting"), QStringLiteral("lineword")) != value)
        std::abort();
    const app::SettingsStore fresh(path);
    if (fresh.read(QStringLiteral("SETTING"), QStringLiteral("LineWord")) != value)
        std::abort();
    return 0;
}
