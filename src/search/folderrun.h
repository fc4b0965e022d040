// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The find window's run across the files of a folder: which files it walks and what happens when a
// search reaches the end of one.
namespace search {

// The file list's pattern as the window is designed; a saved pattern takes its place.
inline constexpr char16_t kFileListPattern[] = u"*.txt;*.rtf;*.ini;*.log;*.bat;*.sys;*.htm;*.html;*.asp;*.js";

// The regular files of folder matching patterns ("*.txt;*.rtf", ";"-separated, letter case ignored),
// hidden ones left out, as full paths in the order the file list shows them: by name, letter case
// ignored.
QStringList listFolderFiles(const QString &folder, const QString &patterns);

struct RunEnd {
    bool saveDocument = false; // write the document back to its own file first
    QString nextFile;          // empty: the run ends here and reports
    bool userEnded = false;    // files follow but the run was not asked to go on
};

// What the end of a search in the document means. A write-back has a sound target only when the
// document is one of the files (it came from the list) and the run replaced something in it; a
// document from elsewhere ends the run in itself and is never written.
RunEnd runEnd(const QStringList &files, const QString &documentPath, bool wholeFolder, bool replacedInDocument);

} // namespace search
