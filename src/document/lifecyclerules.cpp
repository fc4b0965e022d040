// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/lifecyclerules.h"

#include <QStringList>

#include <cerrno>

namespace document {

// Only the last three characters are compared and no dot is required: "a.RTF" gives true, and "rt"
// is too short and gives false.
bool isRtfPath(const QString &path)
{
    return path.size() >= 3 && path.right(3).compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
}

QString documentCaption(const QString &path)
{
    // With no slash, slash is -1, so the whole path is the name and the folder part is empty:
    // "a.txt" gives "a.txt->" followed directly by the bracketed suffix.
    const qsizetype slash = path.lastIndexOf(u'/');
    return path.mid(slash + 1) + QLatin1String("->") + path.left(slash + 1)
           + QStringLiteral(" [墨舟笔记(Quillet)2012]");
}

QString proposedSaveAsName(const QString &currentPath, const QString &selText, const QString &text)
{
    // A document with a path proposes the path minus its extension, so "/notes/a.txt" gives
    // "/notes/a". A path without a dot proposes nothing.
    if (!currentPath.isEmpty()) {
        const qsizetype dot = currentPath.lastIndexOf(u'.');
        return dot < 0 ? QString() : currentPath.left(dot);
    }
    if (!selText.isEmpty() && selText.size() < 20)
        return selText + QLatin1String(".txt");
    // Only the first 100 characters are split at CR LF. The first non-empty piece becomes the
    // name, so "\r\nTitle\r\nbody" gives "Title.txt".
    const QStringList pieces = text.left(100).split(QLatin1String("\r\n"));
    for (const QString &piece : pieces) {
        if (!piece.isEmpty())
            return piece + QLatin1String(".txt");
    }
    return QString();
}

QString proposedSelectionName(const QString &currentPath, int listedFiles, const QString &selText)
{
    if (!currentPath.isEmpty()) {
        const qsizetype dot = currentPath.lastIndexOf(u'.');
        // Unlike Save As, a path without a dot keeps the whole path as its stem. With 3 listed
        // files, "/n/a.txt" gives "/n/a_2".
        const QString stem = dot < 0 ? currentPath : currentPath.left(dot);
        return stem + u'_' + QString::number(listedFiles - 1);
    }
    return selText.trimmed().left(10);
}

// Maps the errno of a failed write onto the numbers saveErrorMessage knows. An errno of 0 stays 0,
// so no message is shown.
int saveErrorNumber(int err, bool targetReadOnly)
{
    switch (err) {
    case 0:
        return 0;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return 52;
    case ENODEV:
    case ENXIO:
        return 68;
    case EIO:
        return 57;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 61;
    case EROFS:
        return 70;
    case EACCES:
    case EPERM:
        // A denied write counts as a read-only target (75) only when the caller says the existing
        // target is read-only. Otherwise it is a protected disk or folder (70).
        return targetReadOnly ? 75 : 70;
    case ENOMEDIUM:
    case EAGAIN:
    case EBUSY:
        return 71;
    case EISDIR:
    case ETXTBSY:
        return 75;
    default:
        // Every failed write is reported: an unknown cause reads as an aborted operation.
        return 57;
    }
}

QString saveErrorMessage(int errorNumber)
{
    // 52 and 68 share the drive-unavailable message. 0 and any other unlisted number get an empty
    // string.
    switch (errorNumber) {
    case 52:
    case 68:
        return QStringLiteral("指定的磁盘驱动器不可用!\r\n可能不存在此驱动器或驱动器内无磁盘!");
    case 57:
        return QStringLiteral("磁盘I/0错误，操作被终止!");
    case 61:
        return QStringLiteral("磁盘满，空间不够!");
    case 70:
        return QStringLiteral("磁盘被写保护或文件被保护!");
    case 71:
        return QStringLiteral("磁盘没准备好!");
    case 75:
        return QStringLiteral(" 文件只读，请取消只读属性后再保存或另存为其它文件!  ");
    default:
        return QString();
    }
}

} // namespace document
