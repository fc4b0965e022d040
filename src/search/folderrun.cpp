// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/folderrun.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace search {

namespace {

QString normalPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QStringList listFolderFiles(const QString &folder, const QString &patterns)
{
    QStringList filters = patterns.split(u';', Qt::SkipEmptyParts);
    for (QString &f : filters) {
        f = f.trimmed();
        // "*.*" meant every file, with or without a dot.
        if (f == u"*.*")
            f = QStringLiteral("*");
    }
    // Regular files only: opening a pipe or a device would block the editor. Hidden files stay out,
    // as they do in the file list.
    const QDir dir(folder);
    QStringList names = dir.entryList(filters, QDir::Files, QDir::NoSort);
    // Ties of letter case are broken exactly, so the order never depends on how the folder was read.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (QString &n : names)
        n = dir.absoluteFilePath(n);
    return names;
}

RunEnd runEnd(const QStringList &files, const QString &documentPath, bool wholeFolder, bool replacedInDocument)
{
    RunEnd end;
    if (documentPath.isEmpty())
        return end;
    const QString doc = normalPath(documentPath);
    qsizetype index = -1;
    for (qsizetype i = 0; i < files.size() && index < 0; ++i) {
        if (normalPath(files[i]) == doc)
            index = i;
    }
    if (index < 0)
        return end;
    end.saveDocument = replacedInDocument;
    const bool more = index < files.size() - 1;
    if (more && wholeFolder)
        end.nextFile = files[index + 1];
    end.userEnded = more && !wholeFolder;
    return end;
}

} // namespace search
