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
// regard to case. Kept in an INI file; every write goes to disk at once (atomically).
// The file is the user's: a write changes only the lines of the keys it sets and adds lines for new
// ones, so comments, unknown keys and sections, and lines the store cannot read (damaged bytes, stray
// text) are written back byte for byte. A file that cannot be read whole is never written over.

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
    // A number key's text is written as numberText gives it, kept within the key's range.
    bool write(const keys::SettingKey &key, const QString &value)
    {
        return write(key.sectionName(), key.keyName(), storedText(key, value));
    }
    // Several declared keys, of any sections, in one write to disk.
    bool write(const QList<std::pair<keys::SettingKey, QString>> &values);

    // A number key's value: the stored number when it is one inside the key's range, else the
    // fallback's; nullopt when that is empty too. A hand-edited "fontsize=99999999" reads as no size.
    std::optional<double> readNumber(const keys::SettingKey &key) const;
    bool writeNumber(const keys::SettingKey &key, double value) { return write(key, numberText(value)); }
    // A whole number in digits, a fraction with at most two decimals (a 10.5-point font); never in
    // exponent form, which older readers of the file take for a small number.
    static QString numberText(double value);

    // The same with an explicit application name ("quillet" and "Quillet" are one application).
    QString read(const QString &application, const QString &section, const QString &key,
                 const QString &def) const;
    bool write(const QString &application, const QString &section, const QString &key,
               const QString &value);

    // The file held lines the store could not read (they are kept as they are), or could not be read
    // at all (it is then not written: values set stay in memory only).
    bool damaged() const;

private:
    struct Entry {
        QString section; // as the file spells it
        QString key;
        QString value;
        qsizetype line = -1; // the line it was read from; -1 for a key new to the file
        bool changed = false;
    };
    struct Line {
        QByteArray raw; // without its LF; a CR before it stays
        QString id;     // of the entry read from it, if any
    };
    static QString storedText(const keys::SettingKey &key, const QString &value);
    static QString id(const QString &application, const QString &section, const QString &key);
    void reloadIfChanged() const;
    void parse(const QByteArray &bytes) const;
    QByteArray compose() const;
    void set(const QString &application, const QString &section, const QString &key, const QString &value);
    bool save() const;

    QString m_path;
    mutable QList<Line> m_lines;
    mutable QHash<QString, Entry> m_entries;
    mutable QStringList m_added;                       // ids of keys new to the file, in order of writing
    mutable QHash<QString, qsizetype> m_sectionEnd;    // folded section name → its last line in the file
    mutable bool m_damagedLines = false;
    mutable bool m_unreadable = false;
    mutable QDateTime m_loadedStamp;
    mutable qint64 m_loadedSize = -1;
};

// Text to Boolean as settings are read: "True"/"False" in any case, or a number (0 is false).
// Anything else, the empty text included, has no value.
std::optional<bool> toBoolean(const QString &text);
inline QString fromBoolean(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace app
