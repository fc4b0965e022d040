// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/textfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The legacy code pages other than GB18030 (Big5, Shift-JIS, EUC-KR, Windows-1252). Each holds only
// part of Unicode and is reached through the converters Qt finds in ICU.
namespace document {

// The ICU converter for e ("Big5-HKSCS" where Qt has it, else "Big5"; "Shift_JIS" …); nullptr for
// the encodings that are not legacy code pages.
const char *converterName(Encoding e);
// Whether e is one of them: a text may hold characters e cannot write.
bool isLegacyEncoding(Encoding e);
// Whether this Qt build can convert e (every encoding but the legacy ones always can).
bool encodingAvailable(Encoding e);

// invalid: how many characters came from bytes that are no valid sequence, or at least 1 when
// writing the text back would not give the same bytes.
QString decodeLegacy(QByteArrayView bytes, Encoding e, qsizetype *invalid = nullptr);
QByteArray encodeLegacy(QStringView text, Encoding e);

// The characters of text that e cannot write (each once, in the order they first appear); empty for
// the encodings that hold all of Unicode.
QString unwritableCharacters(QStringView text, Encoding e);

} // namespace document
