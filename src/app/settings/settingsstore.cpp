// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/settingsstore.h"

#include "document/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace app {

namespace {

// Values may hold anything a user typed (paths, reminder texts), so line breaks and backslashes
// are escaped to keep one entry per line.
QString escape(const QString &v)
{
    QString out;
    out.reserve(v.size());
    for (QChar c : v) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescape(QStringView v)
{
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == u'\\' && i + 1 < v.size()) {
            const QChar n = v[++i];
            out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

QString sectionName(const QString &application, const QString &section)
{
    // The program's own application is the plain section; others are prefixed, as in "app/section".
    if (application.compare(QLatin1String(SettingsStore::kApplication), Qt::CaseInsensitive) == 0)
        return section;
    return application + u'/' + section;
}

} // namespace

SettingsStore::SettingsStore(const QString &path) : m_path(path.isEmpty() ? defaultPath() : path) {}

QString SettingsStore::defaultPath()
{
    QString dir = qEnvironmentVariable("QUILLET_CONFIG_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/quillet");
    return dir + QLatin1String("/quillet.ini");
}

QString SettingsStore::id(const QString &application, const QString &section, const QString &key)
{
    return QString(sectionName(application, section) + QChar(0) + key).toCaseFolded();
}

void SettingsStore::reloadIfChanged() const
{
    // Another window or process may have written the file; a stat per read keeps every reader current.
    const QFileInfo fi(m_path);
    const QDateTime stamp = fi.exists() ? fi.lastModified() : QDateTime();
    const qint64 size = fi.exists() ? fi.size() : -1;
    if (stamp == m_loadedStamp && size == m_loadedSize)
        return;
    m_loadedStamp = stamp;
    m_loadedSize = size;
    m_entries.clear();
    m_order.clear();
    // readFileBytes: a FIFO or a device put where the settings file belongs is not waited on or read
    // without end.
    const document::FileBytes file = document::readFileBytes(m_path, kMaxSettingsFileBytes);
    if (file.problem == document::ReadProblem::TooLarge || file.problem == document::ReadProblem::NotRegularFile)
        qWarning("quillet: settings file %s ignored: %s", qPrintable(m_path),
                 qPrintable(document::readProblemText(file.problem, file.errorNumber)));
    if (!file.ok())
        return;
    const QByteArray &bytes = file.bytes;
    if (bytes.contains('\0'))
        return; // not our file; defaults rather than guesses
    const QString text = QString::fromUtf8(bytes);
    QString section;
    for (QStringView raw : QStringView(text).split(u'\n')) {
        // A value may end in blanks ("lineword", "yourname"): only the line break goes.
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.sliced(1, line.size() - 2).toString();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || section.isEmpty())
            continue;
        const QStringView unindented = raw.sliced(raw.indexOf(line.front()));
        Entry e{section, unescape(line.first(eq).trimmed()), unescape(unindented.sliced(eq + 1))};
        const QString k = QString(section + QChar(0) + e.key).toCaseFolded();
        if (!m_entries.contains(k)) {
            // Every write saves the whole file: entries beyond what the program ever keeps would
            // make each of them, and closing, slow.
            if (m_order.size() >= kMaxSettingsEntries) {
                qWarning("quillet: settings file %s has more than %d entries; the rest is ignored", qPrintable(m_path),
                         int(kMaxSettingsEntries));
                break;
            }
            m_order.append(k);
        }
        m_entries.insert(k, e);
    }
}

QString SettingsStore::read(const QString &section, const QString &key, const QString &def) const
{
    return read(QLatin1String(kApplication), section, key, def);
}

bool SettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    return write(QLatin1String(kApplication), section, key, value);
}

bool SettingsStore::contains(const QString &section, const QString &key) const
{
    reloadIfChanged();
    return m_entries.contains(id(QLatin1String(kApplication), section, key));
}

QString SettingsStore::read(const QString &application, const QString &section, const QString &key,
                            const QString &def) const
{
    reloadIfChanged();
    const auto it = m_entries.constFind(id(application, section, key));
    return it == m_entries.cend() ? def : it->value;
}

void SettingsStore::set(const QString &application, const QString &section, const QString &key,
                        const QString &value)
{
    const QString k = id(application, section, key);
    auto it = m_entries.find(k);
    if (it == m_entries.end()) {
        m_entries.insert(k, Entry{sectionName(application, section), key, value});
        m_order.append(k);
    } else {
        it->value = value;
    }
}

bool SettingsStore::write(const QString &application, const QString &section, const QString &key,
                          const QString &value)
{
    reloadIfChanged();
    set(application, section, key, value);
    return save();
}

bool SettingsStore::write(const QString &section, const QList<std::pair<QString, QString>> &values)
{
    reloadIfChanged();
    for (const auto &[key, value] : values)
        set(QLatin1String(kApplication), section, key, value);
    return save();
}

bool SettingsStore::write(const QList<std::pair<keys::SettingKey, QString>> &values)
{
    reloadIfChanged();
    for (const auto &[key, value] : values)
        set(QLatin1String(kApplication), key.sectionName(), key.keyName(), value);
    return save();
}

bool SettingsStore::save() const
{
    // Group by section (case-insensitively), keeping first-seen order of sections and keys.
    QStringList sections;
    QHash<QString, QString> body;
    for (const QString &k : std::as_const(m_order)) {
        const Entry &e = m_entries[k];
        const QString s = e.section.toCaseFolded();
        if (!body.contains(s)) {
            sections.append(s);
            body.insert(s, u'[' + e.section + u"]\n");
        }
        body[s] += escape(e.key) + u'=' + escape(e.value) + u'\n';
    }
    QString text;
    for (const QString &s : std::as_const(sections))
        text += body[s] + u'\n';

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        return false;
    const QFileInfo fi(m_path);
    m_loadedStamp = fi.lastModified();
    m_loadedSize = fi.size();
    return true;
}

std::optional<bool> toBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return n != 0;
}

} // namespace app
