// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/settings/settingskeys.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace app {

// Per-user persistent text values addressed by application, section and key, all compared without
// regard to case. Kept in an INI file; every write goes to disk at once (atomically), and a file that
// cannot be read or parsed simply gives the defaults.
// The program keeps a few hundred settings; a file far beyond these bounds is not its own, and is
// ignored (too large) or read only up to the bound (too many entries) rather than slowing every write.
inline constexpr qint64 kMaxSettingsFileBytes = qint64(4) << 20;
inline constexpr qsizetype kMaxSettingsEntries = 5000;

class SettingsStore
{
public:
    static constexpr const char *kApplication = "quillet";

    // path: the INI file; empty means the user's default (QUILLET_CONFIG_DIR or $XDG_CONFIG_HOME/quillet).
    explicit SettingsStore(const QString &path = QString());

    static QString defaultPath();
    QString path() const { return m_path; }

    // The stored text, or def when the key does not exist; an existing empty value reads empty.
    QString read(const QString &section, const QString &key, const QString &def = QString()) const;
    bool write(const QString &section, const QString &key, const QString &value);
    // Several keys of one section in one write to disk.
    bool write(const QString &section, const QList<std::pair<QString, QString>> &values);
    bool contains(const QString &section, const QString &key) const;

    // A declared key: its stored text, or its fallback when it does not exist.
    QString read(const keys::SettingKey &key) const { return read(key.sectionName(), key.keyName(), key.defaultValue()); }
    bool write(const keys::SettingKey &key, const QString &value) { return write(key.sectionName(), key.keyName(), value); }
    // Several declared keys, of any sections, in one write to disk.
    bool write(const QList<std::pair<keys::SettingKey, QString>> &values);

    // The same with an explicit application name ("quillet" and "Quillet" are one application).
    QString read(const QString &application, const QString &section, const QString &key,
                 const QString &def) const;
    bool write(const QString &application, const QString &section, const QString &key,
               const QString &value);

private:
    struct Entry {
        QString section; // as first written, for the file
        QString key;
        QString value;
    };
    static QString id(const QString &application, const QString &section, const QString &key);
    void reloadIfChanged() const;
    void set(const QString &application, const QString &section, const QString &key, const QString &value);
    bool save() const;

    QString m_path;
    mutable QHash<QString, Entry> m_entries;
    mutable QStringList m_order; // ids in file order, so the file stays readable and stable
    mutable QDateTime m_loadedStamp;
    mutable qint64 m_loadedSize = -1;
};

// Text to Boolean as settings are read: "True"/"False" in any case, or a number (0 is false).
// Anything else, the empty text included, has no value.
std::optional<bool> toBoolean(const QString &text);
inline QString fromBoolean(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace app
