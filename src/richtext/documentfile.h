// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/textfile.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace richtext {

// The file type rule of the file dialogs and the editor: a name whose last three characters are
// "rtf", in any case, is meant to be an RTF document. What a file is read as is decided by its bytes.
bool isRtfFileName(const QString &path);

// A file read as document text: RTF when its bytes start like RTF, else through the text codec.
struct DocumentFile {
    QString text;          // CR LF paragraph breaks
    bool rtf = false;
    document::TextForm form; // a plain-text file's encoding and line ends, to write it back the same
    qsizetype invalidBytes = 0; // plain text: bytes that decoded to U+FFFD
    bool hasNul = false;
    bool mixedLineEnds = false;
    QString problem;       // why nothing could be read; empty when the text is the file's
    bool ok() const { return problem.isEmpty(); }
    // Writing the text back in its form gives the same bytes for what was not changed.
    bool clean() const { return ok() && !rtf && invalidBytes == 0 && !hasNul; }
};

// Why RTF bytes could not be read, for a message.
QString brokenRtfProblem();

// Bytes read as plain text whatever they look like (a file whose name does not say RTF, in the
// editor). A UTF-32 file is a problem, never an empty text. encoding, when given, is used instead of
// what the bytes suggest.
DocumentFile plainDocumentFromBytes(QByteArrayView bytes, std::optional<document::Encoding> encoding = std::nullopt);
// The bytes of a file (or of standard input) as document text. A UTF-32 file and RTF that cannot be
// read are problems, never an empty text.
DocumentFile documentFromBytes(QByteArrayView bytes, std::optional<document::Encoding> encoding = std::nullopt);
// The same for a file, read through document::readFileBytes.
DocumentFile readDocumentFile(const QString &path, std::optional<document::Encoding> encoding = std::nullopt);

// The document text of a file as the editor would show it; nullopt when it cannot be read.
std::optional<QString> readDocumentText(const QString &path);

// The text of RTF bytes as the editing control would hold it; nullopt when they hold no RTF.
std::optional<QString> readRtfText(QByteArrayView bytes);
// The same, empty for bytes that hold no RTF.
QString rtfDocumentText(QByteArrayView bytes);

} // namespace richtext
