// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace web {

// Decodes percent-encoded text as addresses copied from Chinese pages carry it: a code of 0x80 or
// more opens a GBK double-byte pair with the next code ("%D6%D0" → 中), smaller codes are single
// characters, and the text after each code's two digits follows it ("%41%42c" → "ABc"). Text before
// the first "%" is dropped; digits that are not hexadecimal end a code early (none give 0). Text
// holding no "%" has nothing to decode and comes back unchanged.
QString percentDecode(const QString &encoded);

} // namespace web
