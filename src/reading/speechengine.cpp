// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/speechengine.h"

#include <QMutex>
#include <QMutexLocker>

#include <espeak-ng/speak_lib.h>

#include <algorithm>

namespace reading {

namespace {

// espeak-ng keeps its state in globals: one caller at a time.
QMutex &engineLock()
{
    static QMutex lock;
    return lock;
}

// Under the lock. The sample rate, or 0 when the engine could not start.
int engineSampleRate()
{
    static const int rate = [] {
        // Synchronous output hands the sound to our callback instead of an audio device, which a
        // machine may not have; DONT_EXIT keeps a missing data folder from ending the program.
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        return r > 0 ? r : 0;
    }();
    return rate;
}

struct Synthesis {
    SpeechChunk *chunk;
    const CodePointMap *map;
    const std::atomic<bool> *cancelled;
};

// The synthesis under way; set under the engine lock. Sound often comes in calls without any event,
// so the events' user data cannot say where it belongs.
Synthesis *g_current = nullptr;

int collect(short *wav, int samples, espeak_EVENT *events)
{
    Synthesis *s = g_current;
    for (espeak_EVENT *e = events; s && e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        // The engine also reports words of length 0 at the end of a clause; nothing to select.
        if (e->type == espeakEVENT_WORD && e->length > 0) {
            const TextSpan span = s->map->span(e->text_position, e->length);
            if (span.length > 0)
                s->chunk->words.append({span, e->audio_position});
        }
    }
    if (s && wav && samples > 0)
        s->chunk->pcm.append(reinterpret_cast<const char *>(wav), qsizetype(samples) * 2);
    return s && s->cancelled && s->cancelled->load() ? 1 : 0;
}

// Mandarin, then the engine's own English and American English; the rest keep the engine's order.
int languageRank(const QString &language)
{
    if (language == u"cmn")
        return 0;
    if (language == u"en-gb")
        return 1;
    if (language == u"en-us")
        return 2;
    return 3;
}

} // namespace

bool speechAvailable()
{
    QMutexLocker lock(&engineLock());
    return engineSampleRate() > 0;
}

QList<VoiceInfo> installedVoices()
{
    QMutexLocker lock(&engineLock());
    QList<VoiceInfo> voices;
    if (engineSampleRate() == 0)
        return voices;
    const espeak_VOICE **list = espeak_ListVoices(nullptr);
    for (int i = 0; list && list[i]; ++i) {
        const espeak_VOICE *v = list[i];
        // languages: a priority byte, then the name, NUL; the list ends with an empty name.
        const QString language = v->languages ? QString::fromUtf8(v->languages + 1) : QString();
        const QString name = QString::fromUtf8(v->name ? v->name : "");
        const QString identifier = QString::fromUtf8(v->identifier ? v->identifier : "");
        if (identifier.isEmpty())
            continue;
        voices.append({identifier, language, QStringLiteral("%1 [%2]").arg(name, language)});
    }
    std::stable_sort(voices.begin(), voices.end(), [](const VoiceInfo &a, const VoiceInfo &b) {
        return languageRank(a.language) < languageRank(b.language);
    });
    return voices;
}

SpeechChunk synthesize(const QString &text, const QString &voiceIdentifier, int wordsPerMinute,
                       const std::atomic<bool> *cancelled)
{
    SpeechChunk chunk;
    QMutexLocker lock(&engineLock());
    chunk.sampleRate = engineSampleRate();
    if (chunk.sampleRate == 0)
        return chunk;
    // A NUL would end the text early; the engine sees a blank there and positions stay in step.
    QString spoken = text;
    spoken.replace(QChar(0), QLatin1Char(' '));
    const CodePointMap map(spoken);
    Synthesis s{&chunk, &map, cancelled};
    espeak_SetSynthCallback(collect);
    if (!voiceIdentifier.isEmpty() && espeak_SetVoiceByName(voiceIdentifier.toUtf8().constData()) != EE_OK)
        return chunk;
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
    const QByteArray utf8 = spoken.toUtf8();
    // No espeakSSML: the document is read as it is written.
    g_current = &s;
    const espeak_ERROR err = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                          espeakCHARS_UTF8, nullptr, nullptr);
    g_current = nullptr;
    chunk.complete = err == EE_OK && !(cancelled && cancelled->load());
    return chunk;
}

} // namespace reading
