// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/fileops.h"

#include "document/atomicwrite.h"
#include "files/listing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// Gives the byte form the POSIX calls below take, using Qt's encoding for file names.
QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// Uses lstat, not stat, so a link counts by itself: a link whose target is gone still exists here.
bool lexists(const QString &path)
{
    struct stat st;
    return ::lstat(nativePath(path).constData(), &st) == 0;
}

// Reads a whole regular file; 0 or the errno. A pipe or device in the list would block the read,
// so only regular files are read.
int readWhole(const QString &path, QByteArray &out)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the type check below then
    // refuses it.
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    // Anything but a regular file, a directory included, gives EINVAL before any read.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return EINVAL;
    }
    out.clear();
    // st_size only sizes the buffer; the loop reads to end of file whatever length that turns out
    // to be.
    out.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return err;
        }
        if (got == 0)
            break;
        out.append(buffer, qsizetype(got));
    }
    ::close(fd);
    return 0;
}

} // namespace

int mergeProgressPercent(qsizetype i, qsizetype n)
{
    // Example: i = 1, n = 8 gives 100, whole 12, rest 4; 2 × 4 equals 8 and 12 is even, so 12.
    // With i = 3: 300, whole 37, rest 4, a tie on an odd number, so 38.
    if (n <= 0 || i <= 0)
        return 0;
    // round(i / n, 2) × 100 is 100·i / n rounded to a whole number, half to even.
    const qint64 num = qint64(i) * 100;
    qint64 whole = num / n;
    const qint64 rest = num % n;
    if (2 * rest > n || (2 * rest == n && whole % 2 != 0))
        ++whole;
    return int(whole);
}

bool isAmongFiles(const QString &target, const QString &folder, const QStringList &entries)
{
    struct stat t;
    // stat follows links, so a link in the folder and its target compare equal by device and
    // inode; a target that does not exist yet is never among the files, and entries that cannot be
    // stat'ed are passed over.
    if (::stat(nativePath(target).constData(), &t) != 0)
        return false;
    const QString f = withSeparator(folder);
    for (const QString &entry : entries) {
        struct stat e;
        if (::stat(nativePath(f + entry).constData(), &e) == 0 && e.st_dev == t.st_dev && e.st_ino == t.st_ino)
            return true;
    }
    return false;
}

MergeOutcome mergeFiles(const QString &folder, const QStringList &entries, const QString &target,
                        const std::function<void(qsizetype)> &beforeFile)
{
    MergeOutcome out;
    const QString f = withSeparator(folder);
    QByteArray all;
    QByteArray piece;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (beforeFile)
            beforeFile(i);
        // The first unreadable entry ends the merge before anything is written, so target keeps
        // what it held.
        if (const int err = readWhole(f + entries[i], piece)) {
            out.error = err;
            out.failedName = entries[i];
            return out;
        }
        all += piece;
    }
    // All entries are held in memory and written in one call; size stays 0 unless that write
    // succeeded.
    out.error = document::atomicWrite(target, all);
    if (out.error == 0)
        out.size = all.size();
    return out;
}

QString splitBase(const QString &currentPath, const QString &folder)
{
    if (currentPath.isEmpty())
        return withSeparator(folder);
    // The extension goes with its dot, whatever its length; a name without one stays whole.
    const qsizetype slash = currentPath.lastIndexOf(u'/');
    const qsizetype dot = currentPath.lastIndexOf(u'.');
    // Example: /a/b/notes.txt has slash 4 and dot 10, giving /a/b/notes; /a/b/.profile (dot right
    // after the slash) and /a.b/c (dot before the slash) stay whole.
    return dot > slash + 1 ? currentPath.left(dot) : currentPath;
}

QList<SplitPiece> splitLines(const QStringList &lines, int linesPerFile, const QString &base)
{
    QList<SplitPiece> pieces;
    // An empty list or linesPerFile of at least the line count gives no pieces, since there would
    // be nothing to split.
    if (linesPerFile <= 0 || linesPerFile >= lines.size())
        return pieces;
    QString buffer;
    int inBuffer = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        buffer += lines[i];
        buffer += u"\r\n";
        ++inBuffer;
        // Example: five lines at two per file give base1.txt and base2.txt with two lines each and
        // base3.txt with the last line.
        if (inBuffer == linesPerFile || i == lines.size() - 1) {
            pieces.append({QString(base + QString::number(pieces.size() + 1) + u".txt"), QString(buffer + u"\r\n")});
            buffer.clear();
            inBuffer = 0;
        }
    }
    return pieces;
}

QList<Rename> planExtensionRename(const QStringList &entries, const QString &extension)
{
    QList<Rename> plan;
    for (const QString &name : entries) {
        // The first dot counts, so a name starting with a dot keeps only that dot: .profile
        // becomes .E.
        const qsizetype dot = name.indexOf(u'.');
        plan.append({name, dot < 0 ? QString(name + u'.' + extension) : QString(name.left(dot + 1) + extension)});
    }
    return plan;
}

QList<Rename> planNumberedRename(const QStringList &entries, const QString &prefix, const QString &extension)
{
    QList<Rename> plan;
    // The width comes from the count, not the highest index: 10 entries give two digits, names
    // prefix00 to prefix09. extension is appended as given, with no dot added.
    const qsizetype digits = QString::number(entries.size()).size();
    for (qsizetype i = 0; i < entries.size(); ++i)
        plan.append({entries[i], QString(prefix + QString::number(i).rightJustified(digits, u'0') + extension)});
    return plan;
}

QList<Rename> planSubstitution(const QStringList &entries, const QString &find, const QString &replacement)
{
    QList<Rename> plan;
    for (const QString &name : entries) {
        QString to = name;
        // An empty find would otherwise put the replacement between every two characters.
        if (!find.isEmpty())
            to.replace(find, replacement, Qt::CaseInsensitive);
        plan.append({name, to});
    }
    return plan;
}

QString patternExtension(const QString &pattern)
{
    const qsizetype dot = pattern.indexOf(u'.');
    // The dot stays in the result and only the first one counts: *.tar.gz gives .tar.gz.
    return dot < 0 ? QString() : pattern.mid(dot);
}

bool isValidFileName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == QChar(0) || c == u'*' || c == u'?')
            return false;
    }
    // The length limit counts encoded bytes, so characters outside ASCII use more of the 255.
    return nativePath(name).size() <= 255;
}

int moveFile(const QString &from, const QString &to)
{
    if (lexists(to))
        return EEXIST;
    if (!lexists(from))
        return ENOENT;
    const QByteArray src = nativePath(from), dst = nativePath(to);
    // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step as the rename.
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // File systems without the no-replace flag: a hard link cannot replace anything either.
        if (::link(src.constData(), dst.constData()) == 0)
            return ::unlink(src.constData()) == 0 ? 0 : errno;
        err = errno;
        if (err == EEXIST)
            return err;
        if (err == EPERM || err == ENOTSUP || err == EOPNOTSUPP) {
            // Neither is offered (FAT): the existence check above is all there is.
            return ::rename(src.constData(), dst.constData()) == 0 ? 0 : errno;
        }
        return err;
    }
    if (err == EXDEV) {
        // Another file system: Qt copies and removes; the target was checked just above.
        QFile file(from);
        // When Qt's rename fails, a target that now exists is reported as EEXIST and any other
        // failure as EIO.
        return file.rename(to) ? 0 : (lexists(to) ? EEXIST : EIO);
    }
    return err;
}

RenameOutcome applyRenames(const QString &folder, const QList<Rename> &plan)
{
    RenameOutcome out;
    const QString f = withSeparator(folder);
    for (qsizetype i = 0; i < plan.size(); ++i) {
        const Rename &r = plan[i];
        // The comparison is exact, so a change of letter case alone is still renamed.
        if (r.to == r.from) {
            ++out.skipped;
            continue;
        }
        // An invalid new name stops the batch with targetExisted left false.
        if (!isValidFileName(r.to)) {
            out.failedAt = int(i);
            return out;
        }
        const int err = moveFile(f + r.from, f + r.to);
        if (err != 0) {
            out.failedAt = int(i);
            out.targetExisted = err == EEXIST;
            return out;
        }
        ++out.renamed;
    }
    return out;
}

QList<Rename> planRtfToText(const QStringList &entries)
{
    QList<Rename> plan;
    for (const QString &name : entries) {
        // Only the last three characters are checked, so a name such as notesrtf with no dot is
        // taken too; A.Rtf becomes A.TXT.
        if (name.right(3).compare(u"rtf", Qt::CaseInsensitive) == 0)
            plan.append({name, QString(name.chopped(3) + u"TXT")});
    }
    return plan;
}

} // namespace files
