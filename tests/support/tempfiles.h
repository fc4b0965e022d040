// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace test {

// Writes bytes to path (its folders made as needed) and gives the path back.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
    return path;
}

// Writes bytes to name inside folder (its own subfolders made as needed) and gives the path.
inline QString writeFileIn(const QString &folder, const QString &name, const QByteArray &bytes)
{
    return writeFile(QDir(folder).filePath(name), bytes);
}

// The bytes of the file at path; none when it cannot be read.
inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A temporary folder the test writes its input files into.
struct TempFiles {
    QTemporaryDir dir;

    QString filePath(const QString &name) const { return dir.filePath(name); }

    QString write(const QString &name, const QByteArray &bytes) const { return writeFileIn(dir.path(), name, bytes); }
};

} // namespace test
