// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/crypt.h"

#include "document/mtextutf.h"

#include <cmath>
#include <limits>

namespace files {

namespace {

// The one character outside ASCII that the code page stores in a single byte.
constexpr char32_t kEuro = 0x20AC;
constexpr qint32 kEuroByte = 0x80;

bool isGbkLead(uchar b) { return b >= 0x81 && b <= 0xFE; }
bool isGbkTrail(uchar b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

bool isSeparator(char c)
{
    return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n';
}

// One value of the file: an optional sign and digits that fit in 32 bits.
std::optional<qint32> parseValue(QByteArrayView token)
{
    qsizetype i = 0;
    bool negative = false;
    if (token.front() == '-' || token.front() == '+') {
        negative = token.front() == '-';
        ++i;
    }
    if (i == token.size())
        return std::nullopt;
    qint64 v = 0;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return qint32(v);
}

// The character whose code is x, when x is a code the format can hold: 0–127, 128 for the euro sign,
// and the negative 16-bit numbers of GBK's double-byte codes. Anything else is not what encrypting
// wrote, and is how a wrong password shows: a password off by a bit still gives numbers, but sooner
// or later one that is no character's code.
std::optional<char32_t> characterOf(qint32 x)
{
    if (x >= 0 && x <= 0x7F)
        return char32_t(x);
    if (x == kEuroByte)
        return kEuro;
    if (x < -32768 || x >= 0)
        return std::nullopt;
    const quint16 v = quint16(x);
    const uchar lead = uchar(v >> 8), trail = uchar(v & 0xFF);
    if (!isGbkLead(lead) || !isGbkTrail(trail))
        return std::nullopt;
    const char pair[2] = {char(lead), char(trail)};
    const QString s = document::decodeGb18030(QByteArrayView(pair, 2));
    if (s.size() != 1 || s.front().isSurrogate())
        return std::nullopt;
    // The euro sign's GB18030 pair is not GBK's code for it, which is the single byte.
    const char32_t c = s.front().unicode();
    if (gbkCode(c) != x)
        return std::nullopt;
    return c;
}

} // namespace

std::optional<qint32> parsePassword(const QString &answer)
{
    bool ok = false;
    const double v = answer.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    const double whole = std::nearbyint(v); // the default rounding mode: half to even
    if (whole < double(std::numeric_limits<qint32>::min()) || whole > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(whole);
}

std::optional<qint32> gbkCode(char32_t ucs4)
{
    if (ucs4 < 0x80)
        return qint32(ucs4);
    if (ucs4 == kEuro)
        return kEuroByte;
    if (ucs4 > 0xFFFF || (ucs4 >= 0xD800 && ucs4 <= 0xDFFF))
        return std::nullopt;
    const QChar c{char16_t(ucs4)};
    const QByteArray b = document::encodeGb18030(QStringView(&c, 1));
    // GB18030 writes what GBK lacks in four bytes; only its two-byte codes are GBK's.
    if (b.size() != 2 || !isGbkLead(uchar(b[0])) || !isGbkTrail(uchar(b[1])))
        return std::nullopt;
    return qint32(qint16(quint16((uchar(b[0]) << 8) | uchar(b[1]))));
}

EncryptOutcome encryptText(QStringView text, qint32 password)
{
    EncryptOutcome out;
    QByteArray bytes;
    bytes.reserve(text.size() * 7);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = text[i].unicode();
        qsizetype width = 1;
        if (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        const std::optional<qint32> code = gbkCode(u);
        if (!code) {
            const QStringView ch = text.mid(i, width);
            if (!out.unsupported.contains(ch))
                out.unsupported += ch;
        } else if (out.unsupported.isEmpty()) {
            const qint32 value = *code ^ password;
            // As a number is printed: a blank where a minus sign would stand, and one after.
            if (value >= 0)
                bytes += ' ';
            bytes += QByteArray::number(value);
            bytes += ' ';
        }
        i += width - 1;
    }
    if (out.unsupported.isEmpty())
        out.bytes = bytes;
    return out;
}

std::optional<QString> decryptBytes(QByteArrayView bytes, qint32 password)
{
    QString text;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && isSeparator(bytes[i]))
            ++i;
        if (i == n)
            break;
        const qsizetype start = i;
        while (i < n && !isSeparator(bytes[i]))
            ++i;
        const std::optional<qint32> value = parseValue(bytes.sliced(start, i - start));
        if (!value)
            return std::nullopt;
        const std::optional<char32_t> ch = characterOf(*value ^ password);
        if (!ch)
            return std::nullopt;
        if (*ch > 0xFFFF) {
            text += QChar::highSurrogate(*ch);
            text += QChar::lowSurrogate(*ch);
        } else {
            text += QChar(char16_t(*ch));
        }
    }
    return text;
}

} // namespace files
