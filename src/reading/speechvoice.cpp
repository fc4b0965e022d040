// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/speechvoice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace reading {

// Speaks a text sentence by sentence: speak() splits it into spans, begin() asks a worker thread
// for the current and next sentence, and chunkReady() keeps each synthesised chunk by sentence
// index until it is due. The chunk for m_sentence moves into m_playing and plays through a
// QAudioSink or a silent elapsed clock, while a 15 ms timer reads the played time, emits word()
// for each word whose audio time has passed and moves on to the next sentence. A generation
// counter and a shared cancel flag, both renewed by begin() and stop(), make chunks from an
// earlier start drop out.
SpeechVoice::SpeechVoice(Output output, QObject *parent)
    : QObject(parent), m_output(output), m_cancel(std::make_shared<std::atomic<bool>>(false))
{
    m_available = speechAvailable();
    m_voices = installedVoices();
    m_voice = m_voices.isEmpty() ? -1 : 0;
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("speech"));
    m_thread.start();
    // Words a few milliseconds late are not seen; a finer poll only costs time.
    m_poll.setInterval(15);
    m_poll.setTimerType(Qt::PreciseTimer);
    connect(&m_poll, &QTimer::timeout, this, &SpeechVoice::poll);
}

SpeechVoice::~SpeechVoice()
{
    // Setting the flag lets a running synthesis give up early; quitting and waiting then lets the
    // worker's queued lambdas finish before this object's members go.
    m_cancel->store(true);
    stopOutput();
    m_thread.quit();
    m_thread.wait();
}

bool SpeechVoice::setVoice(int index)
{
    if (index < 0 || index >= m_voices.size())
        return false;
    m_voice = index;
    return true;
}

bool SpeechVoice::setRate(int rate)
{
    if (!rateInRange(rate))
        return false;
    m_rate = rate;
    return true;
}

void SpeechVoice::speak(const QString &text)
{
    // stop() renews the generation, so chunks still coming for the previous text are ignored.
    stop();
    if (!m_available)
        return;
    m_text = text;
    m_sentences = sentenceSpans(text);
    // A text of only blanks has no sentences: speech stays inactive and finished() is not sent.
    if (m_sentences.isEmpty())
        return;
    m_active = true;
    m_paused = false;
    begin(0);
}

void SpeechVoice::begin(int sentence)
{
    // Sentences of an earlier start still on their way are dropped when they arrive.
    m_cancel->store(true);
    // Lambdas already queued keep the old, now set flag; the new one belongs to this start only.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    ++m_generation;
    m_ready.clear();
    stopOutput();
    m_sentence = sentence;
    // One below the sentence, so request() accepts it even when jumping back to an earlier
    // sentence.
    m_requested = sentence - 1;
    m_waiting = true;
    m_poll.start();
    request(sentence);
    request(sentence + 1);
}

void SpeechVoice::request(int sentence)
{
    // Each sentence is asked for at most once per start, in rising order only.
    if (sentence >= m_sentences.size() || sentence <= m_requested)
        return;
    m_requested = sentence;
    const TextSpan span = m_sentences.at(sentence);
    const QString text = m_text.mid(span.start, span.length);
    const QString voice = m_voices.value(m_voice).identifier;
    const int wpm = wordsPerMinute(m_rate);
    const quint64 generation = m_generation;
    // Everything the worker needs is captured by value, so it does not read members the window's
    // thread goes on changing.
    const std::shared_ptr<std::atomic<bool>> cancel = m_cancel;
    // The worker only posts back while this object lives: the destructor waits for the thread.
    QMetaObject::invokeMethod(
        m_worker,
        [this, text, voice, wpm, generation, sentence, cancel] {
            SpeechChunk chunk = synthesize(text, voice, wpm, cancel.get());
            // Checked after synthesis, which may take long, so a start stopped meanwhile posts
            // nothing.
            if (cancel->load())
                return;
            QMetaObject::invokeMethod(
                this,
                [this, generation, sentence, chunk = std::move(chunk)]() mutable {
                    chunkReady(generation, sentence, std::move(chunk));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void SpeechVoice::chunkReady(quint64 generation, int sentence, SpeechChunk chunk)
{
    if (generation != m_generation || !m_active)
        return;
    const int offset = m_sentences.at(sentence).start;
    // Word spans come relative to the sentence; a sentence at 40 with a word at 3 makes it 43 in
    // the whole text.
    for (SpokenWord &w : chunk.words)
        w.span.start += offset;
    m_ready[sentence] = std::move(chunk);
    // Only the sentence the player waits for starts at once; a prefetched one stays in m_ready.
    if (m_waiting && sentence == m_sentence)
        startChunk();
}

void SpeechVoice::startChunk()
{
    auto it = m_ready.find(m_sentence);
    if (it == m_ready.end())
        return;
    m_playing = std::move(it->second);
    m_ready.erase(it);
    m_nextWord = 0;
    m_waiting = false;
    startOutput();
    request(m_sentence + 1);
    // Emits any words due at time 0 straight away instead of waiting for the timer.
    poll();
}

void SpeechVoice::startOutput()
{
    stopOutput();
    m_clockBase = 0;
    // Started while paused, the clock stays at 0 until resume().
    m_clockRunning = !m_paused;
    m_clock.start();
    if (m_output != Output::AudioDevice || m_playing.pcm.isEmpty())
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(m_playing.sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;
    m_buffer.setData(m_playing.pcm);
    m_buffer.open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(device, format, this);
    m_sink->start(&m_buffer);
    if (m_sink->error() != QAudio::NoError) {
        // The device is there but refuses: the clock carries on without sound.
        stopOutput();
        return;
    }
    // A chunk that starts while paused stays suspended until resume().
    if (m_paused)
        m_sink->suspend();
}

void SpeechVoice::stopOutput()
{
    if (m_sink) {
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
    }
    m_buffer.close();
    m_buffer.setData(QByteArray());
}

qint64 SpeechVoice::playedMs() const
{
    // With a sink the time is what the device has played, so words follow the sound even when it
    // lags.
    if (m_sink)
        return m_sink->processedUSecs() / 1000;
    return m_clockBase + (m_clockRunning ? m_clock.elapsed() : 0);
}

void SpeechVoice::poll()
{
    if (!m_active || m_paused || m_waiting)
        return;
    const qint64 played = playedMs();
    // Several words may be due in one tick; each is emitted in order.
    while (m_nextWord < m_playing.words.size() && m_playing.words.at(m_nextWord).audioMs <= played) {
        const SpokenWord w = m_playing.words.at(m_nextWord++);
        Q_EMIT word(w.span.start, w.span.length);
        // A slot may have stopped or restarted the speech.
        if (!m_active || m_waiting)
            return;
    }
    // The device has taken the whole sentence once the buffer is read out and it fell idle.
    const bool done = m_sink ? m_sink->state() == QAudio::StoppedState
                                   || (m_buffer.atEnd() && m_sink->state() == QAudio::IdleState)
                             : played >= m_playing.durationMs();
    if (!done)
        return;
    // stop() comes before finished(), so a slot that calls speak() is not undone.
    if (m_sentence + 1 >= m_sentences.size()) {
        stop();
        Q_EMIT finished();
        return;
    }
    ++m_sentence;
    m_waiting = true;
    stopOutput();
    request(m_sentence);
    // A prefetched sentence starts at once; otherwise chunkReady() starts it on arrival.
    if (m_ready.count(m_sentence))
        startChunk();
}

void SpeechVoice::skipSentences(int count)
{
    if (!m_active)
        return;
    // Skipping back past the first sentence clamps to 0, which restarts it.
    const int target = std::max(0, m_sentence + count);
    if (target >= m_sentences.size()) {
        stop();
        Q_EMIT finished();
        return;
    }
    begin(target);
}

void SpeechVoice::pause()
{
    if (!m_active || m_paused)
        return;
    m_paused = true;
    if (m_sink)
        m_sink->suspend();
    if (m_clockRunning) {
        // The time run so far moves into the base, so playedMs() stands still while paused.
        m_clockBase += m_clock.elapsed();
        m_clockRunning = false;
    }
}

void SpeechVoice::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    if (m_sink)
        m_sink->resume();
    // The clock restarts from zero; m_clockBase keeps the time played before the pause.
    m_clock.start();
    m_clockRunning = true;
}

void SpeechVoice::stop()
{
    m_cancel->store(true);
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    ++m_generation;
    m_active = false;
    m_paused = false;
    m_waiting = false;
    m_ready.clear();
    m_playing = SpeechChunk();
    m_poll.stop();
    stopOutput();
}

} // namespace reading
