// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace richtext {

// The file type rule: a name whose last three characters are "rtf", in any case, is an RTF document.
bool isRtfFileName(const QString &path);

// The document text of a file as the editor would show it: RTF (by its name) through the RTF reader,
// anything else through the text codec. nullopt when it cannot be read.
std::optional<QString> readDocumentText(const QString &path);

// The text of RTF bytes as the editing control would hold it.
QString rtfDocumentText(QByteArrayView bytes);

} // namespace richtext
