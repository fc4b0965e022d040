// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/settingsstore.h"

#include "document/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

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
    m_unreadable = false;
    // readFileBytes: a FIFO or a device put where the settings file belongs is not waited on or read
    // without end. It holds no settings, so a write may put a file in its place.
    const document::FileBytes file = document::readFileBytes(m_path);
    switch (file.problem) {
    case document::ReadProblem::None:
        parse(file.bytes);
        return;
    case document::ReadProblem::NotFound:
        break;
    case document::ReadProblem::NotRegularFile:
        qWarning("quillet: settings file %s ignored: %s", qPrintable(m_path),
                 qPrintable(document::readProblemText(file.problem, file.errorNumber)));
        break;
    default:
        // What cannot be read cannot be written back: the file stays as it is, and values set in this
        // session live in memory only.
        qWarning("quillet: settings file %s cannot be read and will not be written: %s", qPrintable(m_path),
                 qPrintable(document::readProblemText(file.problem, file.errorNumber)));
        m_unreadable = true;
        break;
    }
    parse(QByteArray());
}

void SettingsStore::parse(const QByteArray &bytes) const
{
    m_lines.clear();
    m_entries.clear();
    m_added.clear();
    m_sectionEnd.clear();
    m_damagedLines = false;
    if (bytes.isEmpty())
        return;
    QString section; // empty: the lines are in no section the store can name
    for (qsizetype start = 0;;) {
        const qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype i = m_lines.size();
        m_lines.append(Line{bytes.sliced(start, (lf < 0 ? bytes.size() : lf) - start), QString()});
        QByteArrayView body = m_lines.back().raw;
        if (body.endsWith('\r'))
            body.chop(1);
        const QByteArrayView bodyTrimmed = body.trimmed();
        if (body.contains('\0') || !body.isValidUtf8()) {
            m_damagedLines = true;
            // The keys under a header that cannot be read are not known to belong anywhere.
            if (bodyTrimmed.startsWith('['))
                section.clear();
        } else if (!bodyTrimmed.isEmpty() && !bodyTrimmed.startsWith(';') && !bodyTrimmed.startsWith('#')) {
            // A value may end in blanks ("lineword", "yourname"): only the line break goes.
            const QString raw = QString::fromUtf8(body);
            const QStringView line = QStringView(raw).trimmed();
            const qsizetype eq = line.indexOf(u'=');
            if (line.startsWith(u'[') && line.endsWith(u']') && line.size() > 2) {
                section = line.sliced(1, line.size() - 2).toString();
                m_sectionEnd.insert(section.toCaseFolded(), i);
            } else if (eq > 0 && !section.isEmpty()) {
                const QStringView unindented = QStringView(raw).sliced(raw.indexOf(line.front()));
                Entry e{section, unescape(line.first(eq).trimmed()), unescape(unindented.sliced(eq + 1)), i, false};
                const QString k = QString(section + QChar(0) + e.key).toCaseFolded();
                // Of a key written twice the last one counts; the earlier line is left alone.
                if (const auto old = m_entries.constFind(k); old != m_entries.cend())
                    m_lines[old->line].id.clear();
                m_lines[i].id = k;
                m_entries.insert(k, e);
                m_sectionEnd.insert(section.toCaseFolded(), i);
            } else {
                m_damagedLines = true;
                if (line.startsWith(u'['))
                    section.clear();
            }
        }
        if (lf < 0)
            break;
        start = lf + 1;
    }
}

QByteArray SettingsStore::compose() const
{
    const auto entryLine = [](const Entry &e, bool cr) {
        QByteArray line = QString(escape(e.key) + u'=' + escape(e.value)).toUtf8();
        if (cr)
            line += '\r';
        return line;
    };
    // New keys go after the last line of their section; keys of sections the file lacks, into new
    // sections at its end.
    QHash<qsizetype, QStringList> after;
    QStringList newSections;
    QHash<QString, QStringList> inNewSection;
    for (const QString &k : std::as_const(m_added)) {
        const QString s = m_entries[k].section.toCaseFolded();
        if (const auto end = m_sectionEnd.constFind(s); end != m_sectionEnd.cend()) {
            after[*end].append(k);
        } else {
            if (!inNewSection.contains(s))
                newSections.append(s);
            inNewSection[s].append(k);
        }
    }
    QByteArray out;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        if (i > 0)
            out += '\n';
        const bool cr = l.raw.endsWith('\r');
        const auto e = l.id.isEmpty() ? m_entries.cend() : m_entries.constFind(l.id);
        out += e != m_entries.cend() && e->changed ? entryLine(*e, cr) : l.raw;
        for (const QString &k : after.value(i))
            out += '\n' + entryLine(m_entries[k], cr);
    }
    if (!out.isEmpty() && !out.endsWith('\n') && (after.contains(m_lines.size() - 1) || !newSections.isEmpty()))
        out += '\n';
    for (const QString &s : std::as_const(newSections)) {
        if (!out.isEmpty() && !out.endsWith("\n\n"))
            out += '\n';
        const QStringList &ks = inNewSection[s];
        out += QString(u'[' + m_entries[ks.front()].section + u']').toUtf8() + '\n';
        for (const QString &k : ks)
            out += entryLine(m_entries[k], false) + '\n';
    }
    return out;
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
        m_entries.insert(k, Entry{sectionName(application, section), key, value, -1, true});
        m_added.append(k);
    } else if (it->value != value) {
        // An unchanged value keeps its line as the user wrote it.
        it->value = value;
        it->changed = true;
    }
}

bool SettingsStore::damaged() const
{
    reloadIfChanged();
    return m_damagedLines || m_unreadable;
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
        set(QLatin1String(kApplication), key.sectionName(), key.keyName(), storedText(key, value));
    return save();
}

namespace {

std::optional<double> numberIn(const QString &text, const keys::SettingKey &key)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < key.least || v > key.most)
        return std::nullopt;
    return v;
}

} // namespace

std::optional<double> SettingsStore::readNumber(const keys::SettingKey &key) const
{
    if (const auto v = numberIn(read(key), key))
        return v;
    return numberIn(key.defaultValue(), key);
}

QString SettingsStore::numberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const double whole = std::round(value);
    if (std::abs(value - whole) < 0.005 && std::abs(whole) < 9e15)
        return QString::number(qint64(whole));
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

QString SettingsStore::storedText(const keys::SettingKey &key, const QString &value)
{
    if (!key.isNumber())
        return value;
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    // Text that is no number is the caller's to keep (an empty value clears the key).
    if (!ok || !std::isfinite(v))
        return value;
    return numberText(std::clamp(v, key.least, key.most));
}

bool SettingsStore::save() const
{
    if (m_unreadable)
        return false;
    const QByteArray bytes = compose();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit())
        return false;
    parse(bytes);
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
