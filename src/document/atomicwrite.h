// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

namespace document {

// Writes bytes to path through a temporary file in the same folder that is renamed over the target
// once complete, so a failed or interrupted write never leaves a truncated file. A target that is
// not writable is refused rather than replaced behind its owner's back; a replaced file keeps its
// permissions; a symbolic link keeps pointing at the file it names. Returns 0 or the errno of the
// first failure.
int atomicWrite(const QString &path, QByteArrayView bytes);

} // namespace document
