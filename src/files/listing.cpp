// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/listing.h"

#include "files/patterns.h"

#include <QDirIterator>
#include <QFileInfo>

namespace files {

FolderListing listFolder(const QString &folder, const std::atomic<bool> *cancelled)
{
    FolderListing out;
    const QFileInfo info(folder);
    // Listing needs both read and search permission on the folder; without them readable stays
    // false and both lists are empty.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return out;
    out.readable = true;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        // Checked before each entry, so a cancelled scan still returns sorted lists of what it
        // read.
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            break;
        it.next();
        const QFileInfo entry = it.fileInfo();
        // isDir and isFile follow links, so a link is listed by what it points to, and a link to
        // nothing is left out.
        if (entry.isDir())
            out.folders.append(entry.fileName());
        else if (entry.isFile())
            out.files.append(entry.fileName());
    }
    sortNames(out.folders);
    sortNames(out.files);
    return out;
}

QString withSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace files
