// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/atomicwrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace document {

namespace {

mode_t currentUmask()
{
    // umask can only be read by setting it; the program has one thread when it saves.
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

} // namespace

int atomicWrite(const QString &path, QByteArrayView bytes)
{
    if (path.isEmpty())
        return ENOENT;
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        target = info.symLinkTarget();
        if (target.isEmpty())
            return ENOENT;
    }
    const QByteArray native = QFile::encodeName(target);

    struct stat st{};
    const bool exists = ::stat(native.constData(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        // A file nobody may write is read-only even to root, as the read-only attribute is for
        // every user elsewhere: replacing it through the folder would defeat that.
        if ((st.st_mode & 0222) == 0)
            return EACCES;
        if (::access(native.constData(), W_OK) != 0)
            return errno;
    }

    QByteArray tmpl = native + ".quillet-XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return errno;
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.constData());
        return err;
    };
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        p += n;
        left -= n;
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : mode_t(0666 & ~currentUmask());
    if (::fchmod(fd, mode) != 0 && exists)
        return fail(errno);
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        return err;
    }
    if (::rename(tmpl.constData(), native.constData()) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        return err;
    }
    return 0;
}

} // namespace document
