// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reading/media.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAudioOutput;
class QLabel;
class QMediaPlayer;

namespace app {

// Plays the chosen files one after another, from the first again after the last, and keeps the
// playing time as a lyric time tag. While it plays, the status panel it is given shows the playing
// path as a running text. Without an audio device it plays silently, so time and playlist still run.
class MusicPlayer : public QObject
{
    Q_OBJECT

public:
    explicit MusicPlayer(QLabel *panel, QObject *parent = nullptr);
    ~MusicPlayer() override;

    // Starts on the first of files in name order.
    void play(const QStringList &files);
    void stop();
    bool isPlaying() const { return m_timer.isActive(); }

    const reading::Playlist &playlist() const { return m_playlist; }
    QString timeTag() const { return m_tag; }
    QMediaPlayer *mediaPlayer();
    QTimer &timer() { return m_timer; }

    // One tick of the 100 ms timer: the next file at the end of one, the time tag, the running text.
    void tick();

Q_SIGNALS:
    void fileStarted(const QString &path);

private:
    void playFile(const QString &path);

    QPointer<QLabel> m_panel;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QTimer m_timer;
    reading::Playlist m_playlist;
    QString m_tag;
};

} // namespace app
