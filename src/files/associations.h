// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Making a program the opener of a file type the freedesktop way: a desktop entry in the user's
// applications folder and the user's MIME defaults. Only the user's own folders are written.
namespace files {

// The user's folders: XDG_DATA_HOME (default ~/.local/share) and XDG_CONFIG_HOME (default ~/.config).
struct XdgFolders {
    QString dataHome;
    QString configHome;
    QString applications() const { return dataHome + QStringLiteral("/applications"); }
    QString mimeAppsList() const { return configHome + QStringLiteral("/mimeapps.list"); }
};
XdgFolders userXdgFolders();

// ".log" gives "logfile": the extension without its dot, trimmed, followed by "file".
QString typeDescription(const QString &extension);
// The name the desktop shows for a type description: "文本文档" for txtfile, else the description.
QString typeDisplayName(const QString &description);
// The MIME type of files ending in extension; application/x-extension-EXT when none is known.
QString mimeTypeForExtension(const QString &extension);

struct Association {
    QString extension;           // ".txt"
    QString description;         // "txtfile"
    QString program;             // the program that opens the files
    QString icon;                // icon name or file
    bool openWithForAll = false; // also offer the program for every file ("Open with")
    // The desktop entry to use for the program: one installed with it is reused; empty makes one in
    // the user's folder.
    QString installedEntry;
};

struct AssociationResult {
    int error = 0; // 0 or the errno of the first write that failed
    QString failedPath;
    QStringList written; // the files written, in order
    QString entry;       // the desktop entry now opening the type
};

// Writes the user's desktop entries and MIME defaults for a.
AssociationResult writeAssociation(const Association &a, const XdgFolders &folders);

// A value for the Exec key: the program quoted as the desktop entry format asks, then "%f".
QString execLine(const QString &program);

// mimeapps.list text with entry put first for mimeType in section (kept lines stay as they were).
QString withMimeDefault(const QString &listText, const QString &section, const QString &mimeType, const QString &entry);

// The desktop-entry id made for a program: Quillet's own is "quillet.desktop".
QString entryIdFor(const QString &program, const QString &description, bool isQuillet);

} // namespace files
