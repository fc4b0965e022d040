// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Making a program the opener of a file type the freedesktop way: a desktop entry in the user's
// applications folder and the user's MIME defaults. Only the user's own folders are written.
namespace files {

// The user's folders: XDG_DATA_HOME (default ~/.local/share), XDG_CONFIG_HOME (default ~/.config)
// and the templates folder file managers offer under "New Document" (empty: none).
struct XdgFolders {
    QString dataHome;
    QString configHome;
    QString templates;
    QString applications() const { return dataHome + QStringLiteral("/applications"); }
    QString mimeAppsList() const { return configHome + QStringLiteral("/mimeapps.list"); }
    QString mime() const { return dataHome + QStringLiteral("/mime"); }
};
XdgFolders userXdgFolders();

// The templates folder as xdg-user-dir TEMPLATES gives it: XDG_TEMPLATES_DIR of user-dirs.dirs in
// configHome ("$HOME/…" or an absolute path), else ~/Templates; empty when it is set to the home
// folder itself, which turns templates off.
QString templatesFolder(const QString &configHome, const QString &home);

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
    QString mimeType;    // the type files of the extension are known by
    // Set when the desktop will not yet tell the extension's files apart: the type is Quillet's own
    // and the MIME database could not be rebuilt; why, in words for the user.
    QString unregistered;
};

// Writes the user's desktop entries and MIME defaults for a. An extension no MIME type knows gets a
// type of its own (a glob in the user's MIME folder, then update-mime-database is run when it is
// installed), and every type an empty file in the templates folder for the file manager's New menu.
// updateMimeDatabase: the program to run; empty looks for update-mime-database on PATH.
AssociationResult writeAssociation(const Association &a, const XdgFolders &folders,
                                   const QString &updateMimeDatabase = QString());

// The shared-mime-info package that gives files ending in extension (".exc") mimeType; empty when
// the extension cannot be written as a glob (blanks, slashes or wildcard characters in it).
QByteArray mimePackage(const QString &extension, const QString &mimeType, const QString &comment);

// The template's name for a type: "文本文档.txt" for txtfile, else its description and extension.
QString templateName(const QString &extension, const QString &description);

// A value for the Exec key: the program quoted as the desktop entry format asks, then "%f".
QString execLine(const QString &program);

// mimeapps.list text with entry put first for mimeType in section (kept lines stay as they were).
QString withMimeDefault(const QString &listText, const QString &section, const QString &mimeType, const QString &entry);

// The desktop-entry id made for a program: Quillet's own is "quillet.desktop".
QString entryIdFor(const QString &program, const QString &description, bool isQuillet);

} // namespace files
