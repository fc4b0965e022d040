// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/atomicwrite.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace document {

namespace {

constexpr char kTempInfix[] = ".quillet-";
constexpr int kTempSuffixLength = 6; // mkstemp's XXXXXX

mode_t currentUmask()
{
    // umask can only be read by setting it; the program has one thread when it saves.
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

int writeAll(int fd, QByteArrayView bytes)
{
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= n;
    }
    return 0;
}

QByteArray folderOf(const QByteArray &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.left(slash);
}

QByteArray baseNameOf(const QByteArray &file)
{
    return file.mid(file.lastIndexOf('/') + 1);
}

// The start of a temporary's name for a file: NAME.quillet-, NAME cut (at a character) so that the
// whole name fits in a folder entry whatever the length of the file's own name.
QByteArray temporaryPrefix(const QByteArray &base)
{
    constexpr qsizetype kNameMax = NAME_MAX;
    const qsizetype room = kNameMax - qsizetype(sizeof kTempInfix - 1) - kTempSuffixLength;
    qsizetype cut = std::min(base.size(), room);
    while (cut > 0 && cut < base.size() && (uchar(base[cut]) & 0xC0) == 0x80)
        --cut;
    return base.first(cut) + kTempInfix;
}

bool isTemporaryName(const char *suffix)
{
    if (std::strlen(suffix) != kTempSuffixLength)
        return false;
    for (const char *c = suffix; *c; ++c) {
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    }
    return true;
}

// A name mkstemp could have made for file: NAME.quillet-XXXXXX with letters and digits.
bool isTemporaryOf(const char *entry, const QByteArray &base)
{
    const QByteArray prefix = temporaryPrefix(base);
    return std::strncmp(entry, prefix.constData(), size_t(prefix.size())) == 0 && isTemporaryName(entry + prefix.size());
}

// A name mkstemp could have made for any file.
bool isAnyTemporary(const char *entry)
{
    const char *infix = std::strstr(entry, kTempInfix);
    if (!infix || infix == entry)
        return false;
    // The last infix: a file's own name may hold one too.
    for (const char *next; (next = std::strstr(infix + 1, kTempInfix));)
        infix = next;
    return isTemporaryName(infix + sizeof kTempInfix - 1);
}

// A save that was killed leaves its temporary behind, and nothing else would ever remove it. Only
// our own regular files that no save holds go: a save locks its temporary until it renames it.
template<typename Match>
void removeStale(const QByteArray &folder, Match match)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent *e = ::readdir(dir)) {
        if (!match(e->d_name))
            continue;
        struct stat st{};
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
            || now - st.st_mtime < kStaleTemporarySeconds)
            continue;
        const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

void removeStaleTemporaries(const QByteArray &file)
{
    const QByteArray base = baseNameOf(file);
    removeStale(folderOf(file), [&base](const char *entry) { return isTemporaryOf(entry, base); });
}

// The rename is only durable once the folder's entry is; file systems that cannot sync a folder
// say so, and the data itself is already synced.
void syncFolderOf(const QByteArray &file)
{
    const int fd = ::open(folderOf(file).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// FIFOs and devices are no files to replace: the bytes go straight into them. O_NONBLOCK keeps a
// FIFO nobody reads from from hanging the program (ENXIO instead); writing then blocks as usual.
int writeThrough(const QByteArray &native, QByteArrayView bytes, int extraFlags)
{
    const int fd = ::open(native.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | extraFlags);
    if (fd < 0)
        return errno;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int err = writeAll(fd, bytes);
    if (::close(fd) != 0 && err == 0)
        err = errno;
    return err;
}

// The links of /proc/…/fd (reached as /dev/fd/N or /dev/stdout too) name open files, not paths:
// what they "point at" may be a pipe or a file the shell opened for appending.
bool isOpenFileLink(const QByteArray &native)
{
    struct stat st{};
    if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return false;
    char *folder = ::realpath(folderOf(native).constData(), nullptr);
    const bool inProc = folder && std::strncmp(folder, "/proc/", 6) == 0;
    std::free(folder);
    return inProc;
}

// Rewrites an existing file's content in place; its inode, links and owner stay as they are.
int rewriteInPlace(const QByteArray &native, QByteArrayView bytes)
{
    const int fd = ::open(native.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = writeAll(fd, bytes);
    if (err == 0 && ::ftruncate(fd, off_t(bytes.size())) != 0)
        err = errno;
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    return err;
}

} // namespace

QString resolveLinks(const QString &path, int *error)
{
    QByteArray current = QFile::encodeName(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode) || isOpenFileLink(current))
            return QFile::decodeName(current);
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(current.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size()) {
            if (error)
                *error = n < 0 ? errno : ENAMETOOLONG;
            return {};
        }
        target.truncate(n);
        // A relative target is relative to the folder of the link, not to ours.
        current = target.startsWith('/') ? target : folderOf(current) + '/' + target;
    }
    if (error)
        *error = ELOOP;
    return {};
}

int atomicWrite(const QString &path, QByteArrayView bytes)
{
    if (path.isEmpty())
        return ENOENT;
    int linkError = 0;
    const QString target = resolveLinks(path, &linkError);
    if (target.isEmpty())
        return linkError ? linkError : ENOENT;
    const QByteArray native = QFile::encodeName(target);

    // Appending, as a shell that opened it with >> expects; one that opened it with > emptied it.
    if (isOpenFileLink(native))
        return writeThrough(native, bytes, O_APPEND);
    struct stat st{};
    const bool exists = ::stat(native.constData(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        if (!S_ISREG(st.st_mode))
            return writeThrough(native, bytes, 0);
        // A file nobody may write is read-only even to root, as the read-only attribute is for
        // every user elsewhere: replacing it through the folder would defeat that.
        if ((st.st_mode & 0222) == 0)
            return EACCES;
        if (::access(native.constData(), W_OK) != 0)
            return errno;
    }

    removeStaleTemporaries(native);
    const QByteArray folder = folderOf(native);
    QByteArray tmpl = (folder == "/" ? folder : folder + '/') + temporaryPrefix(baseNameOf(native)) + QByteArray(kTempSuffixLength, 'X');
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return errno;
    // Held until the temporary is renamed or removed, so that no other start or save takes it for
    // one a killed save left.
    ::flock(fd, LOCK_EX);
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.constData());
        return err;
    };
    if (const int err = writeAll(fd, bytes))
        return fail(err);
    // The rename would split a file with several names into a new file under this name and the old
    // text under the others, and would give a file someone else owns to whoever saves it. Such a file
    // is rewritten in place instead, once the temporary holds a complete copy to fall back on.
    bool inPlace = exists && st.st_nlink > 1;
    if (exists && !inPlace && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0)
        inPlace = true;
    const mode_t mode = exists ? (st.st_mode & 07777) : mode_t(0666 & ~currentUmask());
    // After fchown, which clears the set-user-ID and set-group-ID bits.
    if (::fchmod(fd, mode) != 0 && exists && !inPlace)
        return fail(errno);
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        return err;
    }
    if (inPlace) {
        // Should the rewrite fail half-way, the complete copy stays beside the file.
        if (const int err = rewriteInPlace(native, bytes))
            return err;
        ::unlink(tmpl.constData());
        return 0;
    }
    if (::rename(tmpl.constData(), native.constData()) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        return err;
    }
    syncFolderOf(native);
    return 0;
}

void removeStaleTemporariesIn(const QString &folder)
{
    if (!folder.isEmpty())
        removeStale(QFile::encodeName(folder), isAnyTemporary);
}

} // namespace document
