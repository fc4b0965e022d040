// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Encrypted files: one decimal integer per character, the character's GBK code XOR a numeric
// password. Files in this format open whichever program wrote them, so the number format is kept
// to the byte.
namespace files {

// The password as typed: a number, rounded to a whole one with ties to even. nullopt for a blank
// answer, anything that is not a number, or a value outside the signed 32-bit range.
std::optional<qint32> parsePassword(const QString &answer);

// The GBK code of a character as the format stores it: 0–255 for a single byte, lead × 256 + trail
// as a signed 16-bit number for a double byte (中 gives −10544). nullopt when GBK has no code for it.
std::optional<qint32> gbkCode(char32_t ucs4);

struct EncryptOutcome {
    QByteArray bytes;     // the file's content
    QString unsupported;  // characters GBK cannot carry, each once, in order of appearance
};

// The file for text under password: each value printed as a number is (" 97 ", "-10544 "). Nothing is
// written into bytes when some character has no GBK code.
EncryptOutcome encryptText(QStringView text, qint32 password);

// The text of an encrypted file; nullopt when a value is not a whole 32-bit number or, once the
// password is applied, not a code encryptText writes for a GBK character (what a wrong password gives,
// even one that differs only in its lowest bit, for any text but the shortest).
std::optional<QString> decryptBytes(QByteArrayView bytes, qint32 password);

} // namespace files
