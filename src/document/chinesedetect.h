// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/textfile.h"

#include <QByteArrayView>

namespace document {

// The encoding of Chinese text that carries no mark and is not UTF-8: Big5 when the bytes read
// cleanly as Big5 and clearly better than as GB18030, GB18030 otherwise. Only the head of a long
// file is weighed.
Encoding detectChineseEncoding(QByteArrayView bytes);

} // namespace document
