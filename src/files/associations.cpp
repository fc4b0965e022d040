// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/associations.h"

#include "document/atomicwrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace files {

namespace {

QString envFolder(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    // A relative XDG folder is to be ignored, as if it were not set.
    return QDir::isAbsolutePath(v) ? v : fallback;
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int writeText(const QString &path, const QString &text, AssociationResult &r)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        r.error = EACCES;
        r.failedPath = path;
        return r.error;
    }
    const int e = document::atomicWrite(path, text.toUtf8());
    if (e != 0) {
        r.error = e;
        r.failedPath = path;
    } else {
        r.written.append(path);
    }
    return e;
}

// Values of a desktop entry are single lines.
QString oneLine(QString s)
{
    return s.replace(u'\n', u' ').replace(u'\r', u' ');
}

QString desktopEntry(const QString &name, const QString &englishName, const QString &program, const QString &icon,
                     const QStringList &mimeTypes, bool hidden, const QString &categories = QString())
{
    QString t = QStringLiteral("[Desktop Entry]\nType=Application\n");
    t += QStringLiteral("Name=") + oneLine(name) + u'\n';
    if (!englishName.isEmpty())
        t += QStringLiteral("Name[en]=") + oneLine(englishName) + u'\n';
    t += QStringLiteral("Exec=") + oneLine(execLine(program)) + u'\n';
    if (!icon.trimmed().isEmpty())
        t += QStringLiteral("Icon=") + oneLine(icon.trimmed()) + u'\n';
    t += QStringLiteral("MimeType=") + mimeTypes.join(u';') + QStringLiteral(";\n");
    if (!categories.isEmpty())
        t += QStringLiteral("Categories=") + categories + u'\n';
    if (hidden)
        t += QStringLiteral("NoDisplay=true\n");
    t += QStringLiteral("Terminal=false\n");
    return t;
}

} // namespace

XdgFolders userXdgFolders()
{
    return {envFolder("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share")),
            envFolder("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"))};
}

QString typeDescription(const QString &extension)
{
    return extension.mid(1).trimmed() + QStringLiteral("file");
}

QString typeDisplayName(const QString &description)
{
    return description == u"txtfile" ? QStringLiteral("文本文档") : description;
}

QString mimeTypeForExtension(const QString &extension)
{
    QString ext = extension.trimmed();
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    const QMimeType t = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension);
    if (t.isValid() && !t.isDefault())
        return t.name();
    // Only letters, digits and a few marks may stand in a MIME type's name.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9+._-]"));
    return QStringLiteral("application/x-extension-") + ext.toLower().remove(unsafe);
}

QString execLine(const QString &program)
{
    // Inside a quoted argument ", `, $ and \ are escaped with a backslash; the file's value then
    // escapes every backslash once more.
    QString quoted = program;
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    for (const QChar c : {u'\\', u'"', u'`', u'$'})
        quoted.replace(c, QStringLiteral("\\") + c);
    quoted = u'"' + quoted + u'"';
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return quoted + QStringLiteral(" %f");
}

QString entryIdFor(const QString &program, const QString &description, bool isQuillet)
{
    if (isQuillet)
        return QStringLiteral("quillet.desktop");
    Q_UNUSED(program);
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    return QStringLiteral("quillet-") + QString(description).remove(unsafe) + QStringLiteral(".desktop");
}

QString withMimeDefault(const QString &listText, const QString &section, const QString &mimeType, const QString &entry)
{
    QStringList lines = listText.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString header = u'[' + section + u']';
    qsizetype start = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == header) {
            start = i;
            break;
        }
    }
    if (start < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(header);
        lines.append(mimeType + u'=' + entry + u';');
        return lines.join(u'\n') + u'\n';
    }
    qsizetype end = start + 1;
    while (end < lines.size() && !lines[end].trimmed().startsWith(u'['))
        ++end;
    for (qsizetype i = start + 1; i < end; ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq < 0 || lines[i].left(eq).trimmed() != mimeType)
            continue;
        // The entry goes first; the others stay behind it as the desktop's next choices.
        QStringList ids = lines[i].mid(eq + 1).split(u';', Qt::SkipEmptyParts);
        for (QString &id : ids)
            id = id.trimmed();
        ids.removeAll(entry);
        ids.prepend(entry);
        lines[i] = mimeType + u'=' + ids.join(u';') + u';';
        return lines.join(u'\n') + u'\n';
    }
    // After the section's last setting, before the blank lines that part it from the next.
    qsizetype at = end;
    while (at > start + 1 && lines[at - 1].trimmed().isEmpty())
        --at;
    lines.insert(at, mimeType + u'=' + entry + u';');
    return lines.join(u'\n') + u'\n';
}

AssociationResult writeAssociation(const Association &a, const XdgFolders &folders)
{
    AssociationResult r;
    const QString mime = mimeTypeForExtension(a.extension);
    const bool quillet = !a.installedEntry.isEmpty() || QFileInfo(a.program).baseName() == u"quillet";

    QString entry = a.installedEntry;
    if (entry.isEmpty()) {
        entry = entryIdFor(a.program, a.description, quillet);
        const QString path = folders.applications() + u'/' + entry;
        // An entry written before keeps the types it opened already.
        QStringList types;
        static const QRegularExpression mimeLine(QStringLiteral("^MimeType=(.*)$"),
                                                 QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = mimeLine.match(readText(path));
        if (m.hasMatch())
            types = m.captured(1).split(u';', Qt::SkipEmptyParts);
        if (!types.contains(mime))
            types.append(mime);
        const QString text = quillet ? desktopEntry(QStringLiteral("墨舟笔记"), QStringLiteral("Quillet"), a.program,
                                                    a.icon, types, false, QStringLiteral("Utility;TextEditor;"))
                                     : desktopEntry(typeDisplayName(a.description), QString(), a.program, a.icon, types,
                                                    false);
        if (writeText(path, text, r) != 0)
            return r;
    }
    r.entry = entry;

    QString list = readText(folders.mimeAppsList());
    list = withMimeDefault(list, QStringLiteral("Default Applications"), mime, entry);
    list = withMimeDefault(list, QStringLiteral("Added Associations"), mime, entry);

    if (a.openWithForAll) {
        // Every file type descends from application/octet-stream, so one entry for it puts the
        // program into "Open with" of every file without taking any type's default.
        const QString openWith = QStringLiteral("quillet-openwith.desktop");
        const QString text = desktopEntry(QStringLiteral("墨舟笔记"), QStringLiteral("Open with Quillet"), a.program,
                                          a.icon, {QStringLiteral("application/octet-stream")}, true);
        if (writeText(folders.applications() + u'/' + openWith, text, r) != 0)
            return r;
        list = withMimeDefault(list, QStringLiteral("Added Associations"), QStringLiteral("application/octet-stream"),
                               openWith);
    }
    writeText(folders.mimeAppsList(), list, r);
    return r;
}

} // namespace files
