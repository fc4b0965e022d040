// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/chinesedetect.h"

#include "document/legacycodecs.h"

#include <QString>
#include <QStringDecoder>

#include <bitset>
#include <memory>

namespace document {

namespace {

// Enough text to decide; a novel's first chapters say what the rest is.
constexpr qsizetype kSampleBytes = qsizetype(256) << 10;

const char *big5Name()
{
    return converterName(Encoding::Big5);
}

// Decodes every byte pair from first to last (lead << 8 | trail) whose trail is A1–FE, or also 40–7E
// for Big5, and marks the characters they give.
void addDecoded(std::bitset<0x10000> &set, const char *codec, int first, int last, bool lowTrails)
{
    QByteArray pairs;
    for (int code = first; code <= last; ++code) {
        const int trail = code & 0xFF;
        if ((trail >= 0xA1 && trail <= 0xFE) || (lowTrails && trail >= 0x40 && trail <= 0x7E))
            pairs.append(char(code >> 8)).append(char(trail));
    }
    QStringDecoder decoder(codec, QStringConverter::Flag::Stateless);
    const QString characters = decoder.decode(pairs);
    for (const QChar c : characters) {
        if (c != QChar::ReplacementCharacter && !(c.unicode() >= 0xE000 && c.unicode() < 0xF900))
            set.set(c.unicode());
    }
}

// The characters real text is mostly made of, in either script. Both standards split their
// characters by how often they are used: GB2312 keeps the 3,755 most common simplified characters in
// its first level (rows B0–D7), Big5 the 5,401 frequently used traditional ones (A440–C67E); each
// also has its punctuation and symbols up front. Bytes of one encoding read in the other land mostly on rare
// characters, private-use points or no character at all.
const std::bitset<0x10000> &commonCharacters()
{
    static const std::unique_ptr<std::bitset<0x10000>> set = [] {
        auto s = std::make_unique<std::bitset<0x10000>>();
        addDecoded(*s, "GB18030", 0xA1A1, 0xA9FE, false);
        addDecoded(*s, "GB18030", 0xB0A1, 0xD7FE, false);
        addDecoded(*s, big5Name(), 0xA140, 0xA3BF, true);
        addDecoded(*s, big5Name(), 0xA440, 0xC67E, true);
        return s;
    }();
    return *set;
}

struct Reading {
    qsizetype characters = 0; // beyond ASCII
    qsizetype common = 0;
    qsizetype invalid = 0;
};

Reading read(QByteArrayView bytes, const char *codec)
{
    Reading r;
    // Stateful: a character cut off at the end of the sample is held back, not counted as invalid.
    QStringDecoder decoder(codec);
    const QString text = decoder.decode(bytes);
    const std::bitset<0x10000> &common = commonCharacters();
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            continue;
        if (c == QChar::ReplacementCharacter) {
            ++r.invalid;
            continue;
        }
        ++r.characters;
        if (common.test(c.unicode()))
            ++r.common;
    }
    return r;
}

// A text cut out of a longer one may start in the middle of a character; reading it one byte
// later puts the pairs back in step.
Reading bestReading(QByteArrayView bytes, const char *codec)
{
    Reading r = read(bytes, codec);
    if (bytes.size() > 1 && uchar(bytes[0]) >= 0x80) {
        const Reading shifted = read(bytes.sliced(1), codec);
        if (shifted.invalid < r.invalid || (shifted.invalid == r.invalid && shifted.common > r.common))
            r = shifted;
    }
    return r;
}

} // namespace

Encoding detectChineseEncoding(QByteArrayView bytes)
{
    if (!QStringDecoder(big5Name()).isValid())
        return Encoding::Gb18030;
    const QByteArrayView sample = bytes.first(std::min(bytes.size(), kSampleBytes));
    const Reading big5 = bestReading(sample, big5Name());
    if (big5.invalid > 0)
        return Encoding::Gb18030;
    const Reading gb = bestReading(sample, "GB18030");
    if (gb.invalid > 0)
        return big5.characters >= 2 && big5.common >= gb.common ? Encoding::Big5 : Encoding::Gb18030;
    // Both read cleanly: Big5 must win on common characters by a wide margin, so that GBK text,
    // which must never turn into Big5, keeps GB18030 whenever the evidence is thin.
    const qsizetype lead = big5.common - gb.common;
    const bool clearlyBig5 = lead >= 3 && big5.common * 4 >= big5.characters * 3 && lead * 4 >= big5.characters;
    return clearlyBig5 ? Encoding::Big5 : Encoding::Gb18030;
}

} // namespace document
