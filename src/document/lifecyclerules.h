// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The rules of the document's life that need no window: file types, names proposed by the save
// dialogs, captions and the messages for failed writes.
namespace document {

inline constexpr char16_t kStartCaption[] = u" 墨舟笔记(Quillet)2012 V7.20";
inline constexpr char16_t kUntitledCaption[] = u"  墨舟笔记(Quillet)2008";

// A path is an RTF document when its last three characters are "rtf" in any case.
bool isRtfPath(const QString &path);

// The caption of a document with a file: "a.txt->/notes/ [墨舟笔记(Quillet)2012]".
QString documentCaption(const QString &path);

// The name Save As proposes: the path without its extension; else a selection of 1–19 characters
// plus ".txt"; else the first non-empty line of the first 100 characters plus ".txt"; else nothing.
QString proposedSaveAsName(const QString &currentPath, const QString &selText, const QString &text);

// The name "save the selection as" proposes: the path without its extension, "_" and the number of
// listed files minus one; for an untitled document the first 10 characters of the selection, trimmed.
QString proposedSelectionName(const QString &currentPath, int listedFiles, const QString &selText);

// The error number a failed write reports (52, 57, 61, 68, 70, 71, 75, or 0 for no message) for an
// errno; targetReadOnly tells an existing read-only target from a protected folder or disk.
int saveErrorNumber(int err, bool targetReadOnly);
// The message shown for an error number; empty when the number has none.
QString saveErrorMessage(int errorNumber);

} // namespace document
