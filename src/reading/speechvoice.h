// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reading/speechengine.h"
#include "reading/speechtext.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <map>
#include <memory>

class QAudioSink;

namespace reading {

// A voice that speaks a text asynchronously, sentence by sentence, and tells which word it is
// saying. The sound goes to the default audio output; where there is none, or when made silent,
// a clock plays the same timeline without sound, so the words still follow at speaking pace.
//
// Sentences are synthesised on a worker thread one ahead of the one being played, so neither a
// long text nor a slow engine holds up the window, and skipping is a restart at another sentence.
class SpeechVoice : public QObject
{
    Q_OBJECT

public:
    enum class Output { AudioDevice, Silent };

    explicit SpeechVoice(Output output = Output::AudioDevice, QObject *parent = nullptr);
    ~SpeechVoice() override;

    bool available() const { return m_available; }
    const QList<VoiceInfo> &voices() const { return m_voices; }
    int voiceIndex() const { return m_voice; }
    bool setVoice(int index);

    // −10 … 10; a rate outside is refused and the voice keeps its own.
    int rate() const { return m_rate; }
    bool setRate(int rate);

    // Drops whatever is being spoken and starts on text.
    void speak(const QString &text);
    // Moves count sentences forward (positive) or back from the one being spoken; back from the
    // first starts it again, forward past the last ends the speech.
    void skipSentences(int count);
    void pause();
    void resume();
    void stop();

    bool isSpeaking() const { return m_active; }
    bool isPaused() const { return m_paused; }
    // Whether sound goes to an audio device at the moment (false: the silent clock).
    bool hasSound() const { return m_sink != nullptr; }

Q_SIGNALS:
    // A word starts: its place in the text given to speak().
    void word(int position, int length);
    // The text was spoken to its end (not after stop()).
    void finished();

private:
    void begin(int sentence);
    void request(int sentence);
    void chunkReady(quint64 generation, int sentence, SpeechChunk chunk);
    void startChunk();
    void poll();
    qint64 playedMs() const;
    void startOutput();
    void stopOutput();

    const Output m_output;
    bool m_available = false;
    QList<VoiceInfo> m_voices;
    int m_voice = -1;
    int m_rate = 0;

    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;

    QString m_text;
    QList<TextSpan> m_sentences;
    int m_sentence = -1;  // being spoken
    int m_requested = -1; // the furthest sentence asked of the worker
    std::map<int, SpeechChunk> m_ready;
    bool m_active = false;
    bool m_paused = false;
    bool m_waiting = false; // for the sentence to come back from the worker

    SpeechChunk m_playing;
    int m_nextWord = 0;
    QTimer m_poll;
    QElapsedTimer m_clock;
    qint64 m_clockBase = 0;
    bool m_clockRunning = false;
    QAudioSink *m_sink = nullptr;
    QBuffer m_buffer;
};

} // namespace reading
