// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The music player's playlist and the lyric time tags it hands out.
namespace reading {

// A playing time as the mm:ss.hh of a lyric time tag. Minutes wrap at 60, as the tags of songs
// never need hours.
QString lyricTimeTag(qint64 elapsedMs);

// The running text of the status panel: its first character moves to its end (a whole character,
// never half of a surrogate pair).
QString rotated(const QString &text);

// The chosen files in name order without regard to letter case; the list goes round at its end.
class Playlist
{
public:
    void setFiles(const QStringList &paths);
    const QStringList &files() const { return m_files; }
    bool isEmpty() const { return m_files.isEmpty(); }
    int current() const { return m_current; }
    QString currentFile() const { return m_files.value(m_current); }
    // The first entry; empty when there is none.
    QString first();
    // The entry after the current one, the first after the last.
    QString next();
    void clear();

private:
    QStringList m_files;
    int m_current = -1;
};

// The dialog's filter: every type the player was ever offered, in either letter case.
QString musicFileFilter();

} // namespace reading
