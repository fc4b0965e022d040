// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

namespace files {

// What the folder and file lists of the pane show for one folder.
struct FolderListing {
    QStringList folders; // subfolder names, list order
    QStringList files;   // names of regular files, list order; hidden (dot) files left out
    bool readable = false;
};

// Reads the folder once. Hidden entries stay out, as they do in the file list of the pane; pipes,
// sockets and devices stay out too, since opening one would block the editor. cancelled, when set
// by another thread, ends the scan early with what was read so far.
FolderListing listFolder(const QString &folder, const std::atomic<bool> *cancelled = nullptr);

// The folder with a "/" at its end unless it already ends in one (the root does).
QString withSeparator(const QString &folder);

} // namespace files
