// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/legacycodecs.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

namespace document {

namespace {

// A character counts as writable only when the encoder takes it without error and gives at least
// one byte, and the decoder reads those bytes back, without error, as the very same character.
bool writesBack(QStringView character, const char *name)
{
    QStringEncoder encoder(name, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(character);
    if (encoder.hasError() || bytes.isEmpty())
        return false;
    // A best-fit mapping writes a look-alike that reads back as another character.
    QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
    const QString back = decoder.decode(bytes);
    return !decoder.hasError() && back == character;
}

} // namespace

const char *converterName(Encoding e)
{
    switch (e) {
    // The check for the Hong Kong converter runs once, on the first Big5 lookup, and its answer is
    // kept for every later call.
    case Encoding::Big5: {
        // The Hong Kong supplement is a superset that also reads the characters Taiwanese files
        // carry in the vendor areas; a Qt without it still reads plain Big5.
        static const bool hkscs = QStringDecoder("Big5-HKSCS").isValid();
        return hkscs ? "Big5-HKSCS" : "Big5";
    }
    case Encoding::ShiftJis: return "Shift_JIS";
    case Encoding::EucKr: return "EUC-KR";
    case Encoding::Windows1252: return "windows-1252";
    // Every other encoding gets nullptr, which isLegacyEncoding and the decode and encode
    // functions here take as having no legacy converter.
    default: return nullptr;
    }
}

bool isLegacyEncoding(Encoding e)
{
    return converterName(e) != nullptr;
}

bool encodingAvailable(Encoding e)
{
    const char *name = converterName(e);
    // A null name means no legacy converter is needed, so such an encoding always counts as
    // available.
    return !name || QStringDecoder(name).isValid();
}

QString decodeLegacy(QByteArrayView bytes, Encoding e, qsizetype *invalid)
{
    const char *name = converterName(e);
    QStringDecoder decoder(name ? name : "", QStringConverter::Flag::Stateless);
    // When no valid decoder exists, every input byte is counted invalid and the text is empty.
    if (!decoder.isValid()) {
        if (invalid)
            *invalid = bytes.size();
        return {};
    }
    QString text = decoder.decode(bytes);
    // On a decoder error the count is the number of U+FFFD characters, but at least 1, so an error
    // is never reported as zero; three broken sequences give 3.
    if (invalid) {
        *invalid = decoder.hasError() ? std::max<qsizetype>(1, text.count(QChar::ReplacementCharacter)) : 0;
        // Some byte pairs share a character with another pair; saving would write the other one.
        if (*invalid == 0 && encodeLegacy(text, e) != bytes)
            *invalid = 1;
    }
    return text;
}

QByteArray encodeLegacy(QStringView text, Encoding e)
{
    const char *name = converterName(e);
    // No valid converter gives empty bytes. For non-empty input these differ from the original, so
    // decodeLegacy then counts the text as not writing back.
    QStringEncoder encoder(name ? name : "", QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return {};
    return encoder.encode(text);
}

QString unwritableCharacters(QStringView text, Encoding e)
{
    const char *name = converterName(e);
    if (!name)
        return {};
    QString found;
    // Keeps each code point's verdict, so a character repeated through the text is tested once and
    // reported once.
    QHash<char32_t, bool> checked;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is one character. A lone surrogate is tested on
        // its own as one unit.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        const QStringView character = text.sliced(i, width);
        const char32_t code = width == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        // Steps past the low surrogate of a pair, so the loop's increment lands on the next
        // character.
        i += width - 1;
        // Line breaks are never reported.
        if (code == u'\r' || code == u'\n')
            continue;
        const auto it = checked.constFind(code);
        if (it != checked.cend())
            continue;
        const bool ok = writesBack(character, name);
        checked.insert(code, ok);
        if (!ok)
            found += character;
    }
    return found;
}

} // namespace document
