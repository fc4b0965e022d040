// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Reading plain-text files by their byte-order mark, and the code page documents are saved in.
namespace document {

// The encoding found at the head of a text file; -1 as an argument of readTextFile means "detect".
enum TextEncodingKind : qint32 {
    DetectKind = -1,
    AnsiKind = 0,
    Utf8Kind = 1,
    Utf16LeKind = 2,
    Utf16BeKind = 3,
    Utf32LeKind = 4,
    Utf32BeKind = 5,
};

struct BomInfo {
    qint32 kind = AnsiKind;
    int length = 0;
};

// head: the first four bytes of a file as a little-endian number, missing bytes zero.
BomInfo detectBom(quint32 head);
// The same for the first bytes of bytes.
BomInfo detectBom(QByteArrayView bytes);

// The code page plain-text documents are written in (and kind 0 is read in when it is asked for).
enum class CodePage { Utf8, Gb18030 };

// Resolves the "codepage" setting: "UTF-8", "GB18030" or "GBK"; anything else falls back to the
// locale's codeset (GB18030 for GBK/GB2312/GB18030 locales, UTF-8 otherwise).
CodePage fileCodePage(const QString &setting);
QString codePageName(CodePage cp);

// Reads a file as text. kind on entry: -1 to detect, 0..5 to assume; on return a -1 holds what was
// found. Nothing is ever raised: an unreadable file, a file of 2 GiB or more, a UTF-32 file or a kind
// outside -1..5 give an empty string. A file without a mark is UTF-8 when its bytes are valid UTF-8,
// GB18030 otherwise; an explicit kind 0 decodes in cp.
QString readTextFile(const QString &path, qint32 &kind, CodePage cp = fileCodePage(QString()));

// Decoding and encoding of byte buffers.
// invalidBytes (optional): how many bytes started no valid sequence and became U+FFFD.
QString decodeGb18030(QByteArrayView bytes, qsizetype *invalidBytes = nullptr);
QByteArray encodeGb18030(QStringView text);
QString decode(QByteArrayView bytes, CodePage cp);
QByteArray encode(QStringView text, CodePage cp);
// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(QByteArrayView bytes);
// The rule for bytes without a mark: valid UTF-8 reads as UTF-8, anything else as GB18030.
QString decodeUnmarked(QByteArrayView bytes);
// Detects a mark in a byte buffer and decodes the rest (standard input, in-memory files).
QString decodeDetect(QByteArrayView bytes, qint32 *kindOut = nullptr);

} // namespace document
