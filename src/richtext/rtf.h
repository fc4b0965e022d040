// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

class QTextDocument;

// Quillet's own RTF reader and writer over QTextDocument (Qt has none).
namespace richtext::rtf {

// True when the bytes start like an RTF document ("{\rtf", leading white space allowed).
bool looksLikeRtf(QByteArrayView data);

// Replaces the document's content by the RTF in data. Malformed input is read as far as it goes;
// never throws, never crashes. Returns false when data holds no RTF group at all. lost, when given,
// names (for the user) what the file holds that the document cannot keep, such as headers.
bool read(QByteArrayView data, QTextDocument &doc, QStringList *lost = nullptr);

// The document as RTF (\rtf1\ansi\ansicpg936), with fonts, colours, character and paragraph
// formatting, tables, fields and links, and pictures: those read from RTF as the file held them,
// others as PNG or their original JPEG; non-ASCII as \uN with a GBK fallback.
QByteArray write(const QTextDocument &doc);

} // namespace richtext::rtf
