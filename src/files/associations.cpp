// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/associations.h"

#include "document/atomicwrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace files {

namespace {

// Both an unset variable and a relative value fall back.
QString envFolder(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    // A relative XDG folder is to be ignored, as if it were not set.
    return QDir::isAbsolutePath(v) ? v : fallback;
}

// A missing or unreadable file reads as empty text. Callers treat that the same as a file with no
// settings.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Returns 0 or an errno, and records the outcome in r. A folder that cannot be made is reported as
// EACCES, because mkpath gives no reason. Only successful writes are added to r.written.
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

// Each list value ends in ";", as the desktop entry format asks. An icon made only of blanks is
// left out. A hidden entry (NoDisplay) still takes part in associations but is not shown in menus.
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
    const QString config = envFolder("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
    return {envFolder("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share")), config,
            templatesFolder(config, QDir::homePath())};
}

QString templatesFolder(const QString &configHome, const QString &home)
{
    const QString fallback = home + QStringLiteral("/Templates");
    QString value;
    // Lines of the form XDG_TEMPLATES_DIR="$HOME/Templates"; the last one counts, as in the shell.
    static const QRegularExpression line(QStringLiteral("^\\s*XDG_TEMPLATES_DIR\\s*=\\s*\"(.*)\"\\s*$"),
                                         QRegularExpression::MultilineOption);
    // A missing user-dirs.dirs yields no matches, and so the fallback.
    QRegularExpressionMatchIterator it = line.globalMatch(readText(configHome + QStringLiteral("/user-dirs.dirs")));
    bool found = false;
    while (it.hasNext()) {
        value = it.next().captured(1);
        found = true;
    }
    if (!found)
        return fallback;
    // Only the escaped quote is undone. The shell's other escapes are left as they stand.
    value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    // "$HOME" alone or "$HOME/…" is expanded by replacing its five characters with home, so
    // "$HOME/Vorlagen" becomes home + "/Vorlagen". Any other variable, or a relative path, gives
    // the fallback.
    if (value == u"$HOME" || value.startsWith(QStringLiteral("$HOME/")))
        value = home + value.mid(5);
    else if (!QDir::isAbsolutePath(value))
        return fallback;
    // Compared after cleanPath, so "$HOME/" and "$HOME/." also count as the home folder and turn
    // templates off.
    if (QDir::cleanPath(value) == QDir::cleanPath(home))
        return QString();
    return QDir::cleanPath(value);
}

QByteArray mimePackage(const QString &extension, const QString &mimeType, const QString &comment)
{
    QString ext = extension.trimmed();
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    // The glob must match the name literally: no wildcard, no path, no blank a name would not end in.
    static const QRegularExpression unfit(QStringLiteral("[*?\\[\\]/\\\\\\s]|[\\x00-\\x1f]"));
    // The rejected characters would make the glob match other names, or no name, or point into a
    // folder. An extension of just "." is rejected too, because it is empty once stripped.
    if (ext.isEmpty() || ext.contains(unfit))
        return {};
    // toHtmlEscaped turns &, <, > and " into entities, which keeps the values valid inside both
    // element text and the quoted attributes.
    auto xml = [](QString t) { return t.toHtmlEscaped(); };
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>%2</comment>\n"
                          "    <glob pattern=\"*.%3\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(xml(mimeType), xml(oneLine(comment)), xml(ext))
        .toUtf8();
}

QString templateName(const QString &extension, const QString &description)
{
    QString ext = extension.trimmed();
    if (!ext.startsWith(u'.'))
        ext.prepend(u'.');
    // For (".log", "logfile") this gives "logfile.log". For (".txt", "txtfile") it gives
    // "文本文档.txt".
    QString name = typeDisplayName(description.trimmed()) + ext;
    // A file name: no folder separator in it, and not hidden.
    name.replace(u'/', u'_');
    // An empty description leaves ".txt", which would be a hidden file. It becomes "txt" instead.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name;
}

QString typeDescription(const QString &extension)
{
    // mid(1) drops the first character whatever it is, so the extension is expected to come with
    // its dot.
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
    // The dummy name "x." plus the extension lets the database judge by extension alone. Its
    // default type (application/octet-stream) means the extension is unknown.
    const QMimeType t = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension);
    if (t.isValid() && !t.isDefault())
        return t.name();
    // Only letters, digits and a few marks may stand in a MIME type's name.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9+._-]"));
    // The result is lower-cased and stripped of disallowed characters, so ".Foo Bar" gives
    // "application/x-extension-foobar". writeAssociation uses this prefix to decide that a type
    // must be registered.
    return QStringLiteral("application/x-extension-") + ext.toLower().remove(unsafe);
}

QString execLine(const QString &program)
{
    // Inside a quoted argument ", `, $ and \ are escaped with a backslash; the file's value then
    // escapes every backslash once more.
    QString quoted = program;
    // A lone % would start a field code such as %f, so every literal % is doubled.
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    // The backslash comes first in this list. Otherwise the backslashes added for ", ` and $ would
    // themselves be escaped again.
    for (const QChar c : {u'\\', u'"', u'`', u'$'})
        quoted.replace(c, QStringLiteral("\\") + c);
    quoted = u'"' + quoted + u'"';
    // For q"x this turns "q\"x" into "q\\"x", because the Exec value is itself an escaped string
    // that is read before the quoting rules apply.
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return quoted + QStringLiteral(" %f");
}

QString entryIdFor(const QString &program, const QString &description, bool isQuillet)
{
    if (isQuillet)
        return QStringLiteral("quillet.desktop");
    Q_UNUSED(program);
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    // The description is kept to letters, digits, "_" and "-", so "txtfile" gives
    // "quillet-txtfile.desktop". Two descriptions that differ only in removed characters share one
    // entry.
    return QStringLiteral("quillet-") + QString(description).remove(unsafe) + QStringLiteral(".desktop");
}

QString withMimeDefault(const QString &listText, const QString &section, const QString &mimeType, const QString &entry)
{
    QStringList lines = listText.split(u'\n');
    // The empty string after a final newline is dropped here. The join below adds exactly one
    // newline back, so the text does not grow a blank line on each call.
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
    // A missing section is appended at the end, after one blank line when the text does not
    // already end in one. Empty input gives just the header and the one setting.
    if (start < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(header);
        lines.append(mimeType + u'=' + entry + u';');
        return lines.join(u'\n') + u'\n';
    }
    qsizetype end = start + 1;
    // The section runs up to the next line that starts with "[", or to the end of the text.
    while (end < lines.size() && !lines[end].trimmed().startsWith(u'['))
        ++end;
    for (qsizetype i = start + 1; i < end; ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        // Only the first line whose key is mimeType is rewritten. Any later duplicate key in the
        // section stays as it is.
        if (eq < 0 || lines[i].left(eq).trimmed() != mimeType)
            continue;
        // The entry goes first; the others stay behind it as the desktop's next choices.
        QStringList ids = lines[i].mid(eq + 1).split(u';', Qt::SkipEmptyParts);
        for (QString &id : ids)
            id = id.trimmed();
        // Removing the entry before prepending it keeps each id once.
        // "text/plain=a.desktop;b.desktop;" with entry b.desktop becomes
        // "text/plain=b.desktop;a.desktop;".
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

namespace {

// Teaches the desktop a type of Quillet's making; returns why it could not, empty when it did.
QString registerMimeType(const Association &a, const QString &mime, const XdgFolders &folders, QString program,
                         AssociationResult &r)
{
    const QByteArray package = mimePackage(a.extension, mime, typeDisplayName(a.description));
    if (package.isEmpty())
        return QStringLiteral("扩展名“%1”含有空白、斜杠或通配符，无法登记为文件类型。").arg(a.extension);
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9+._-]"));
    // The file is named after the subtype with unsafe characters removed.
    // application/x-extension-foo is stored as packages/quillet-x-extension-foo.xml under the MIME
    // folder.
    const QString path = folders.mime() + QStringLiteral("/packages/quillet-") +
                         QString(mime).section(u'/', 1).remove(unsafe) + QStringLiteral(".xml");
    // The caller notices this failure through r.error, which writeText has already set, so no
    // message is returned here.
    if (writeText(path, QString::fromUtf8(package), r) != 0)
        return QString(); // reported as a failed write
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (program.isEmpty())
        return QStringLiteral("没有找到 update-mime-database（Debian 的 shared-mime-info 软件包），"
                              "“%1”文件要等它运行后才能被桌面认出。")
            .arg(a.extension);
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(program, {folders.mime()});
    // The database is rebuilt in the user's MIME folder. A run that does not finish within 60
    // seconds, crashes, or exits non-zero is reported to the user, but it does not set r.error.
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QStringLiteral("update-mime-database 运行失败，“%1”文件暂时还不能被桌面认出。").arg(a.extension);
    return QString();
}

} // namespace

// The steps run in order: register an unknown type, make the template, write or reuse the desktop
// entry, then update mimeapps.list. The first failed write returns r at once, so later files are
// not touched.
AssociationResult writeAssociation(const Association &a, const XdgFolders &folders, const QString &updateMimeDatabase)
{
    AssociationResult r;
    const QString mime = mimeTypeForExtension(a.extension);
    r.mimeType = mime;
    if (mime.startsWith(QStringLiteral("application/x-extension-"))) {
        r.unregistered = registerMimeType(a, mime, folders, updateMimeDatabase, r);
        // Only a failed write stops here. A registered package whose database rebuild failed goes
        // on, with r.unregistered explaining why.
        if (r.error != 0)
            return r;
    }
    // The file manager's New menu: an empty file of the type, as a user may have made one already.
    if (!folders.templates.isEmpty()) {
        const QString path = folders.templates + u'/' + templateName(a.extension, a.description);
        // An existing template, possibly edited by the user, is never overwritten.
        if (!QFileInfo::exists(path) && writeText(path, QString(), r) != 0)
            return r;
    }
    // The program counts as Quillet's own when an installed entry is given, or when its file name
    // without extensions is "quillet".
    const bool quillet = !a.installedEntry.isEmpty() || QFileInfo(a.program).baseName() == u"quillet";

    QString entry = a.installedEntry;
    // An installed entry is used as it is, and no desktop file is written for it.
    if (entry.isEmpty()) {
        entry = entryIdFor(a.program, a.description, quillet);
        const QString path = folders.applications() + u'/' + entry;
        // An entry written before keeps the types it opened already.
        QStringList types;
        static const QRegularExpression mimeLine(QStringLiteral("^MimeType=(.*)$"),
                                                 QRegularExpression::MultilineOption);
        // When the entry file already exists, its MimeType list is read back and the new type is
        // appended only if missing. Without that, associating a second extension would drop the
        // first.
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
    // The entry is put first among the defaults, and also listed among the added associations, so
    // "Open with" offers it for the type as well.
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
    // The list is written last. A failure here is recorded in r, which is still returned.
    writeText(folders.mimeAppsList(), list, r);
    return r;
}

} // namespace files
