// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reading/musicplayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QLabel>
#include <QMediaPlayer>
#include <QUrl>

namespace app {

MusicPlayer::MusicPlayer(QLabel *panel, QObject *parent) : QObject(parent), m_panel(panel)
{
    m_timer.setObjectName(QStringLiteral("Timer2"));
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &MusicPlayer::tick);
}

MusicPlayer::~MusicPlayer()
{
    stop();
}

QMediaPlayer *MusicPlayer::mediaPlayer()
{
    // Made at the first song: the media system is not started for users who never play one.
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        // Always an output, even where there is no device: without one the player cannot play at
        // all, with one it plays silently to the end of the medium.
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
    }
    return m_player;
}

void MusicPlayer::play(const QStringList &files)
{
    m_playlist.setFiles(files);
    m_timer.start();
    playFile(m_playlist.first());
}

void MusicPlayer::stop()
{
    m_timer.stop();
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
    m_playlist.clear();
    m_tag.clear();
    if (m_panel)
        m_panel->clear();
}

void MusicPlayer::playFile(const QString &path)
{
    QMediaPlayer *player = mediaPlayer();
    player->stop();
    player->setSource(QUrl());
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // A medium the player cannot read never reports its end: the list waits until stopped.
    player->setSource(QUrl::fromLocalFile(path));
    player->play();
    if (m_panel)
        m_panel->setText(u' ' + path);
    Q_EMIT fileStarted(path);
}

void MusicPlayer::tick()
{
    if (!m_player)
        return;
    if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia) {
        playFile(m_playlist.next());
        return;
    }
    // The player's own position: the tag follows the sound, not a clock that drifts from it.
    m_tag = reading::lyricTimeTag(m_player->position());
    if (m_panel)
        m_panel->setText(reading::rotated(m_panel->text()));
}

} // namespace app
