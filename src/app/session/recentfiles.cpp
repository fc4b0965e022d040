// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session/recentfiles.h"

#include "app/settings/settingsstore.h"

namespace app {

// Each of the kCount slots is read from its own key "history(i)" in the recent section, so slot
// order on disk is list order.
void RecentFiles::load(const SettingsStore &settings)
{
    for (int i = 0; i < kCount; ++i)
        m_entries[i] = settings.read(keys::recentSection(), key(i));
}

void RecentFiles::store(SettingsStore &settings) const
{
    QList<std::pair<QString, QString>> values;
    for (int i = 0; i < kCount; ++i)
        values.append({key(i), m_entries[i]});
    settings.write(keys::recentSection(), values);
}

bool RecentFiles::add(const QString &path)
{
    if (m_entries.contains(path))
        return false;
    // Dropping the last slot before prepending keeps the list at kCount entries: [a,b,c,d,e] plus
    // f gives [f,a,b,c,d].
    m_entries.removeLast();
    m_entries.prepend(path);
    return true;
}

void RecentFiles::clear()
{
    for (QString &e : m_entries)
        e.clear();
}

// True only when every slot holds an empty string.
bool RecentFiles::isEmpty() const
{
    for (const QString &e : m_entries)
        if (!e.isEmpty())
            return false;
    return true;
}

} // namespace app
