// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reading/speechtext.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>

// The espeak-ng library behind the speech bar: its voices and the synthesis of one stretch of text
// into sound and word boundaries. Every call is safe from any thread; the library itself is used
// by one at a time.
namespace reading {

struct VoiceInfo {
    QString identifier;  // what the engine loads, such as "sit/cmn"
    QString language;    // its first language, such as "cmn"
    QString description; // what the voice list shows
};

struct SpokenWord {
    TextSpan span;   // UTF-16 positions in the synthesised text
    int audioMs = 0; // when the word starts in the sound
};

struct SpeechChunk {
    QByteArray pcm; // signed 16-bit mono samples
    int sampleRate = 0;
    QList<SpokenWord> words;
    bool complete = false; // false when the engine failed or the synthesis was cancelled
    qint64 durationMs() const { return sampleRate > 0 ? qint64(pcm.size() / 2) * 1000 / sampleRate : 0; }
};

// False when the library or its voice data cannot be loaded; then there are no voices and nothing
// is spoken.
bool speechAvailable();

// Installed voices: Mandarin first and English next, as documents are Chinese prose with some
// English in between, then the others in the engine's order.
QList<VoiceInfo> installedVoices();

// Synthesises text as plain text: "<" and "&" are characters to read, never markup. cancelled is
// looked at while the sound is made, so a long stretch can be given up at once.
SpeechChunk synthesize(const QString &text, const QString &voiceIdentifier, int wordsPerMinute,
                       const std::atomic<bool> *cancelled = nullptr);

} // namespace reading
