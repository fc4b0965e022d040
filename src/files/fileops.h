// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Operations on the files of the browsed folder: merge, split, batch rename and the names of
// converted RTF files. Each one plans in full before it touches the disk.
namespace files {

// ---- Merge

// The progress shown before file i of n is added: 100 × (i / n rounded to two decimals, ties to
// even), worked out exactly rather than in binary fractions.
int mergeProgressPercent(qsizetype i, qsizetype n);

// Whether target is one of folder's entries: the same path once links and "." segments are
// resolved, or the same file under another name (a hard link).
bool isAmongFiles(const QString &target, const QString &folder, const QStringList &entries);

struct MergeOutcome {
    int error = 0;       // 0, or the errno of the first failed read or of the write
    QString failedName;  // the entry that could not be read, if a read failed
    qint64 size = 0;     // bytes written
};

// Joins the entries byte for byte, in order, and writes the result atomically over target, so a
// failure leaves whatever target held before. beforeFile(i) runs before entry i is read.
MergeOutcome mergeFiles(const QString &folder, const QStringList &entries, const QString &target,
                        const std::function<void(qsizetype)> &beforeFile = {});

// ---- Split

struct SplitPiece {
    QString path;
    QString text; // every line followed by CR LF, then one more CR LF
};

// Where the pieces go: the document's path without its last four characters (its extension), or
// the folder with its separator for an untitled document.
QString splitBase(const QString &currentPath, const QString &folder);

// Pieces of linesPerFile lines each, the last one shorter, named base + n + ".txt" counting from 1.
// Nothing when linesPerFile <= 0 or linesPerFile >= the number of lines.
QList<SplitPiece> splitLines(const QStringList &lines, int linesPerFile, const QString &base);

// ---- Batch rename

struct Rename {
    QString from; // names inside one folder
    QString to;
};

// Every entry gets extension: "a" → "a.E", "report.old.txt" → "report.E" (cut after the first dot).
QList<Rename> planExtensionRename(const QStringList &entries, const QString &extension);
// Entry i becomes prefix + i with as many digits as the count has, zero-padded, + extension.
QList<Rename> planNumberedRename(const QStringList &entries, const QString &prefix, const QString &extension);
// Every occurrence of find (letter case ignored) replaced by replacement; an empty find changes nothing.
QList<Rename> planSubstitution(const QStringList &entries, const QString &find, const QString &replacement);

// The extension a single pattern implies: from its first "." to its end ("*.txt" → ".txt"), empty
// without a dot.
QString patternExtension(const QString &pattern);

// A name that can be created inside a folder: not empty, not "." or "..", no "/" or NUL, and no
// wildcard ("*" "?"), which only a pattern could have put there.
bool isValidFileName(const QString &name);

struct RenameOutcome {
    int renamed = 0;
    int skipped = 0;      // names that stayed the same
    int failedAt = -1;    // index into the plan of the rename that stopped the batch
    bool targetExisted = false;
};

// Applies the plan in order. A name that stays the same is skipped; a rename whose new name exists,
// is invalid or is refused stops the batch there, and the renames before it stay. Never replaces an
// existing file.
RenameOutcome applyRenames(const QString &folder, const QList<Rename> &plan);

// Renames or moves one file and never replaces an existing one (a dangling link counts as
// existing). Moves to another file system copy the file. Returns 0 or an errno (EEXIST when the new
// name is taken).
int moveFile(const QString &from, const QString &to);

// ---- RTF to text

// The entries the conversion takes (last three characters "rtf" in any case) and the name each is
// saved under: the entry without its last three characters + "TXT" (a.rtf → a.TXT).
QList<Rename> planRtfToText(const QStringList &entries);

} // namespace files
