// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

namespace document {

// Writes bytes to path through a temporary file in the same folder that is renamed over the target
// once complete, so a failed or interrupted write never leaves a truncated file. A target that is
// not writable is refused rather than replaced behind its owner's back; a replaced file keeps its
// permissions, owner and group; a chain of symbolic links keeps pointing at the file it names, and
// that file is the one written. A FIFO or a device is written to directly: it cannot be replaced
// without becoming a regular file. A file with several names (hard links) or one whose owner the
// temporary cannot take is rewritten in place once its copy is safely on disk, so every name keeps
// seeing the new text. Temporaries an interrupted save left beside the file are removed. Returns 0
// or the errno of the first failure.
int atomicWrite(const QString &path, QByteArrayView bytes);

// The file a path names once every symbolic link on the way (path itself, and what it points at) is
// followed; the path itself when it is no link. Empty with *error set for a loop or a broken link
// whose folder does not exist.
QString resolveLinks(const QString &path, int *error = nullptr);

// A save holds a lock on its temporary until it is renamed; one that nobody holds and that is older
// than this (the moment between creating and locking it) was left by a save that was killed.
inline constexpr int kStaleTemporarySeconds = 5;

// Removes the temporaries interrupted saves left in folder, of any file: start-up runs this over the
// folders the user worked in, so a killed save's copy does not wait for the next save of its file.
void removeStaleTemporariesIn(const QString &folder);

} // namespace document
