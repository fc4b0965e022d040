// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/mtextutf.h"

#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

#include <array>
#include <cstring>
#include <langinfo.h>
#include <memory>
#include <mutex>

namespace document {

BomInfo detectBom(quint32 head)
{
    if (head == 0x0000FEFFu)
        return {Utf32LeKind, 4};
    if (head == 0xFFFE0000u)
        return {Utf32BeKind, 4};
    if ((head & 0xFFFFu) == 0xFEFFu)
        return {Utf16LeKind, 2};
    if ((head & 0xFFFFu) == 0xFFFEu)
        return {Utf16BeKind, 2};
    if ((head & 0xFFFFFFu) == 0xBFBBEFu)
        return {Utf8Kind, 3};
    return {AnsiKind, 0};
}

CodePage fileCodePage(const QString &setting)
{
    const QString s = setting.trimmed().toUpper();
    if (s == u"UTF-8" || s == u"UTF8")
        return CodePage::Utf8;
    if (s == u"GB18030" || s == u"GBK" || s == u"GB2312")
        return CodePage::Gb18030;
    const char *codeset = nl_langinfo(CODESET);
    const QByteArray cs = QByteArray(codeset ? codeset : "").toUpper();
    if (cs == "GBK" || cs == "GB2312" || cs == "GB18030" || cs == "EUC-CN")
        return CodePage::Gb18030;
    return CodePage::Utf8;
}

QString codePageName(CodePage cp)
{
    return cp == CodePage::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GB18030");
}

namespace {

// GB18030 goes through ICU (Qt's converter), which round-trips every character, private-use ones
// included. A novel is almost all ASCII and two-byte GBK pairs, so those are looked up in tables
// filled once from the converter; only four-byte sequences and characters outside GBK make a call
// per character.
QStringDecoder gbDecoder()
{
    return QStringDecoder("GB18030", QStringConverter::Flag::Stateless);
}

QStringEncoder gbEncoder()
{
    return QStringEncoder("GB18030", QStringConverter::Flag::Stateless);
}

constexpr int kTrailCount = 0xFF - 0x40; // trail bytes 0x40..0xFE
constexpr char16_t kNoPair = 0xFFFF;

struct GbTables {
    // Two-byte GB18030 sequence (lead 0x81..0xFE, trail 0x40..0xFE) → UTF-16 unit, kNoPair when none.
    std::array<char16_t, 126 * kTrailCount> pairToUnit{};
    // UTF-16 unit of the BMP → two-byte code (lead << 8 | trail), 0 when it has none.
    std::array<quint16, 0x10000> unitToPair{};
};

const GbTables &gbTables()
{
    static const std::unique_ptr<GbTables> tables = [] {
        auto t = std::make_unique<GbTables>();
        t->pairToUnit.fill(kNoPair);
        QStringDecoder dec = gbDecoder();
        if (!dec.isValid())
            return t;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char in[2] = {char(lead), char(trail)};
                dec.resetState();
                const QString out = dec.decode(QByteArrayView(in, 2));
                if (dec.hasError()) {
                    dec = gbDecoder(); // the error flag would otherwise stick to every later pair
                    continue;
                }
                if (out.size() != 1 || out[0] == QChar::ReplacementCharacter)
                    continue;
                const char16_t u = out[0].unicode();
                t->pairToUnit[size_t((lead - 0x81) * kTrailCount + (trail - 0x40))] = u;
                if (t->unitToPair[u] == 0)
                    t->unitToPair[u] = quint16((lead << 8) | trail);
            }
        }
        return t;
    }();
    return *tables;
}

// Decodes one four-byte GB18030 sequence; false when the converter rejects it.
bool decodeFourBytes(const uchar *p, QString &out)
{
    // A fresh converter each time: its error flag survives resetState, and one rejected sequence
    // must not make every later one look rejected too.
    QStringDecoder dec = gbDecoder();
    if (!dec.isValid())
        return false;
    out = dec.decode(QByteArrayView(reinterpret_cast<const char *>(p), 4));
    if (dec.hasError() || out.isEmpty() || out.size() > 2)
        return false;
    // The converter answers a sequence it rejects with U+FFFD; U+FFFD's own code is 84 31 A4 37.
    static constexpr uchar kReplacementCode[4] = {0x84, 0x31, 0xA4, 0x37};
    return !out.contains(QChar::ReplacementCharacter) || std::memcmp(p, kReplacementCode, 4) == 0;
}



} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time: prose files are mostly ASCII or mostly three-byte Han.
        while (end - p >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            if (w & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        char32_t min;
        if ((c & 0xE0) == 0xC0) {
            n = 1;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            min = 0x10000;
        } else {
            return false;
        }
        if (end - p <= n)
            return false;
        char32_t cp = c & (0x3F >> n);
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += n + 1;
    }
    return true;
}

QString decodeGb18030(QByteArrayView bytes, qsizetype *invalidBytes)
{
    const GbTables &t = gbTables();
    QString out;
    out.resize(bytes.size());
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    qsizetype used = 0;
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *end = p + bytes.size();
    QString extra; // four-byte sequences, rare enough to go through a small string
    qsizetype invalid = 0;
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            dst[used++] = c;
            ++p;
            continue;
        }
        if (c >= 0x81 && c <= 0xFE && end - p >= 2) {
            const uchar d = p[1];
            if (d >= 0x40 && d <= 0xFE && d != 0x7F) {
                const char16_t u = t.pairToUnit[size_t((c - 0x81) * kTrailCount + (d - 0x40))];
                if (u != kNoPair) {
                    dst[used++] = u;
                    p += 2;
                    continue;
                }
            } else if (d >= 0x30 && d <= 0x39 && end - p >= 4 && p[2] >= 0x81 && p[2] <= 0xFE
                       && p[3] >= 0x30 && p[3] <= 0x39) {
                extra.clear();
                if (decodeFourBytes(p, extra)) {
                    // Four bytes give at most two units, so the buffer sized by bytes always fits.
                    for (QChar ch : std::as_const(extra))
                        dst[used++] = ch.unicode();
                    p += 4;
                    continue;
                }
            }
        }
        // A byte that starts no valid sequence stands for one replacement character; the next
        // byte is read afresh so an ASCII byte after a broken lead is not swallowed.
        dst[used++] = QChar::ReplacementCharacter;
        ++invalid;
        ++p;
    }
    out.truncate(used);
    if (invalidBytes)
        *invalidBytes = invalid;
    return out;
}

QByteArray encodeGb18030(QStringView text)
{
    const GbTables &t = gbTables();
    // ASCII and GBK pairs take at most two bytes per unit, so the fast paths write without checks;
    // only the rare four-byte characters make room for themselves.
    QByteArray out(text.size() * 2 + 4, Qt::Uninitialized);
    char *dst = out.data();
    const char16_t *src = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = src[i];
        if (u < 0x80) {
            *dst++ = char(u);
            continue;
        }
        if (const quint16 pair = t.unitToPair[u]) {
            *dst++ = char(pair >> 8);
            *dst++ = char(pair & 0xFF);
            continue;
        }
        // Everything else (four-byte area, supplementary planes) through the converter, a character at a time.
        const bool surrogatePair = QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(src[i + 1]);
        const int units = surrogatePair ? 2 : 1;
        const qsizetype used = dst - out.data();
        const qsizetype needed = used + 4 + 2 * (n - i - units);
        if (needed > out.size()) {
            out.resize(qMax(needed, out.size() + out.size() / 2));
            dst = out.data() + used;
        }
        // A fresh converter each time, for the same reason as in decodeFourBytes.
        QStringEncoder enc = gbEncoder();
        const QByteArray bytes = enc.isValid() ? enc.encode(QStringView(src + i, units)) : QByteArray();
        if (!enc.hasError() && !bytes.isEmpty() && bytes.size() <= 4) {
            std::memcpy(dst, bytes.constData(), size_t(bytes.size()));
            dst += bytes.size();
        } else {
            *dst++ = '?'; // a lone surrogate has no encoding anywhere
        }
        i += units - 1;
    }
    out.truncate(dst - out.data());
    return out;
}

namespace {
// Unlike QString::fromUtf8, keeps a leading U+FEFF: when a mark is not taken as one, its bytes are text.
QString decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return dec.decode(bytes);
}
} // namespace

QString decode(QByteArrayView bytes, CodePage cp)
{
    return cp == CodePage::Utf8 ? decodeUtf8(bytes) : decodeGb18030(bytes);
}

QByteArray encode(QStringView text, CodePage cp)
{
    return cp == CodePage::Utf8 ? text.toUtf8() : encodeGb18030(text);
}

QString decodeUnmarked(QByteArrayView bytes)
{
    return isValidUtf8(bytes) ? decodeUtf8(bytes) : decodeGb18030(bytes);
}

namespace {

QString decodeAs(QByteArrayView body, qint32 kind, bool detected, CodePage cp)
{
    switch (kind) {
    case AnsiKind:
        return detected ? decodeUnmarked(body) : decode(body, cp);
    case Utf8Kind:
        return decodeUtf8(body);
    case Utf16LeKind: {
        const qsizetype n = body.size();
        QString s((n + 1) / 2, Qt::Uninitialized);
        if (n > 0) {
            std::memcpy(s.data(), body.data(), size_t(n & ~qsizetype(1)));
            // An odd last byte becomes the low byte of one more character.
            if (n & 1)
                s[s.size() - 1] = QChar(char16_t(uchar(body[n - 1])));
        }
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            for (QChar &c : s)
                c = QChar(qbswap(c.unicode()));
        }
        return s;
    }
    case Utf16BeKind: {
        // Whole pairs only: an odd last byte belongs to no character.
        const qsizetype pairs = body.size() / 2;
        QString s(pairs, Qt::Uninitialized);
        const auto *p = reinterpret_cast<const uchar *>(body.data());
        char16_t *d = reinterpret_cast<char16_t *>(s.data());
        for (qsizetype i = 0; i < pairs; ++i)
            d[i] = char16_t((p[2 * i] << 8) | p[2 * i + 1]);
        return s;
    }
    default:
        return QString(); // UTF-32 is detected but never decoded
    }
}

} // namespace

QString decodeDetect(QByteArrayView bytes, qint32 *kindOut)
{
    quint32 head = 0;
    for (qsizetype i = 0; i < 4 && i < bytes.size(); ++i)
        head |= quint32(uchar(bytes[i])) << (8 * i);
    const BomInfo bom = detectBom(head);
    if (kindOut)
        *kindOut = bom.kind;
    // Two bytes FF FE read as a UTF-32 mark that is longer than the data: nothing to decode.
    if (bom.length > bytes.size())
        return QString();
    return decodeAs(bytes.sliced(bom.length), bom.kind, true, CodePage::Utf8);
}

QString readTextFile(const QString &path, qint32 &kind, CodePage cp)
{
    if (kind < DetectKind || kind > Utf32BeKind)
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QString();
    const qint64 size = file.size();
    if (size >= (qint64(1) << 31))
        return QString();
    QByteArray bytes;
    try {
        bytes = file.read(size);
    } catch (const std::bad_alloc &) {
        return QString();
    }
    quint32 head = 0;
    for (qsizetype i = 0; i < 4 && i < bytes.size(); ++i)
        head |= quint32(uchar(bytes[i])) << (8 * i);
    BomInfo bom = detectBom(head);
    const bool detect = kind == DetectKind;
    if (detect)
        kind = bom.kind;
    else if (kind != bom.kind)
        bom.length = 0;
    if (bom.length > bytes.size())
        return QString();
    return decodeAs(QByteArrayView(bytes).sliced(bom.length), kind, detect, cp);
}

} // namespace document
