// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace app {

class SettingsStore;

// The five most recent files, newest first; empty strings are empty slots. Entries compare as exact
// strings, so one file may stand twice under two spellings.
class RecentFiles
{
public:
    static constexpr int kCount = 5;

    RecentFiles() : m_entries(kCount) {}

    void load(const SettingsStore &settings);
    // Writes every slot to its key ("history(0)" … in section "recent").
    void store(SettingsStore &settings) const;

    // Puts path on top unless the list holds it already (an empty path matches an empty slot);
    // true when the list changed.
    bool add(const QString &path);
    void clear();

    const QStringList &entries() const { return m_entries; }
    QString entry(int i) const { return m_entries.value(i); }
    bool isEmpty() const;

    static QString key(int i) { return QStringLiteral("history(%1)").arg(i); }

private:
    QStringList m_entries;
};

} // namespace app
