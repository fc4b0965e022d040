// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace web {

// Decodes percent-encoded text as addresses carry it. When the codes, with the text between them,
// are valid UTF-8 ("%E4%B8%AD" → 中) they are read so; otherwise as older Chinese pages wrote them:
// a code of 0x80 or more opens a GBK double-byte pair with the next code ("%D6%D0" → 中), smaller
// codes are single characters, and the text after each code's two digits follows it ("%41%42c" →
// "ABc"). Text before the first "%" is dropped; digits that are not hexadecimal end a code early,
// and a "%" without any digit is no code at all. Text holding no "%" has nothing to decode and comes
// back unchanged.
QString percentDecode(const QString &encoded);

} // namespace web
