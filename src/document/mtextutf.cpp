// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/mtextutf.h"

#include <QFile>
#include <QStringDecoder>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <langinfo.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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

BomInfo detectBom(QByteArrayView bytes)
{
    quint32 head = 0;
    for (qsizetype i = 0; i < 4 && i < bytes.size(); ++i)
        head |= quint32(uchar(bytes[i])) << (8 * i);
    return detectBom(head);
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

// GB18030 is ICU's (Qt's converter), which round-trips every character, private-use ones included.
// Opening a converter costs far more than converting a character, so the converter is asked once,
// for every character of the BMP, and its answers kept in tables: two-byte pairs both ways, and the
// four-byte codes of the BMP both ways. The four-byte codes of the supplementary planes are one
// linear range from 90 30 81 30 (U+10000) on, which the standard fixes; that is checked against the
// converter too, and should it ever differ the converter is asked per character as before.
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
// Four-byte codes b0 b1 b2 b3: b0 and b2 from 0x81..0xFE, b1 and b3 from 0x30..0x39.
constexpr quint32 kBmpFourByteCodes = 4 * 10 * 126 * 10; // b0 0x81..0x84 hold the BMP's
constexpr quint32 kFirstSupplementaryIndex = (0x90 - 0x81) * 10 * 126 * 10; // of 90 30 81 30, U+10000

quint32 fourByteIndex(const uchar *p)
{
    return ((quint32(p[0] - 0x81) * 10 + quint32(p[1] - 0x30)) * 126 + quint32(p[2] - 0x81)) * 10 + quint32(p[3] - 0x30);
}

void fourByteCode(quint32 index, uchar *out)
{
    out[3] = uchar(0x30 + index % 10);
    index /= 10;
    out[2] = uchar(0x81 + index % 126);
    index /= 126;
    out[1] = uchar(0x30 + index % 10);
    index /= 10;
    out[0] = uchar(0x81 + index);
}

struct GbTables {
    // Two-byte GB18030 sequence (lead 0x81..0xFE, trail 0x40..0xFE) → UTF-16 unit, kNoPair when none.
    std::array<char16_t, 126 * kTrailCount> pairToUnit{};
    // UTF-16 unit of the BMP → two-byte code (lead << 8 | trail), 0 when it has none.
    std::array<quint16, 0x10000> unitToPair{};
    // Four-byte index (from 81 30 81 30) → BMP unit, 0 when none; and back, index + 1 (0: none).
    std::array<char16_t, kBmpFourByteCodes> fourToUnit{};
    std::array<quint32, 0x10000> unitToFour{};
    bool supplementaryLinear = false;
};

void fillPairs(GbTables &t)
{
    QStringDecoder dec = gbDecoder();
    if (!dec.isValid())
        return;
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
            t.pairToUnit[size_t((lead - 0x81) * kTrailCount + (trail - 0x40))] = u;
            if (t.unitToPair[u] == 0)
                t.unitToPair[u] = quint16((lead << 8) | trail);
        }
    }
}

// Every BMP character without a pair (and no surrogate) has a four-byte code: one encoding of all of
// them at once gives four bytes each.
void fillFourByteCodes(GbTables &t)
{
    QString units;
    for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
        if (t.unitToPair[u] == 0 && !(u >= 0xD800 && u <= 0xDFFF))
            units += QChar(char16_t(u));
    }
    QStringEncoder enc = gbEncoder();
    if (!enc.isValid())
        return;
    const QByteArray bytes = enc.encode(units);
    if (enc.hasError() || bytes.size() != 4 * units.size())
        return;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype i = 0; i < units.size(); ++i, p += 4) {
        if (p[0] < 0x81 || p[0] > 0x84 || p[1] < 0x30 || p[1] > 0x39 || p[2] < 0x81 || p[2] > 0xFE || p[3] < 0x30 || p[3] > 0x39)
            continue;
        const quint32 index = fourByteIndex(p);
        const char16_t u = units[i].unicode();
        t.fourToUnit[index] = u;
        t.unitToFour[u] = index + 1;
    }
    // The supplementary planes, at their first, a middle and their last character.
    const QByteArray supplementary = enc.encode(QString::fromUcs4(U"\U00010000\U00020000\U0010FFFF", 3));
    QByteArray expected;
    for (char32_t c : {0x10000u, 0x20000u, 0x10FFFFu}) {
        uchar code[4];
        fourByteCode(c - 0x10000 + kFirstSupplementaryIndex, code);
        expected.append(reinterpret_cast<const char *>(code), 4);
    }
    t.supplementaryLinear = !enc.hasError() && supplementary == expected;
}

const GbTables &gbTables()
{
    static const std::unique_ptr<GbTables> tables = [] {
        auto t = std::make_unique<GbTables>();
        t->pairToUnit.fill(kNoPair);
        fillPairs(*t);
        fillFourByteCodes(*t);
        return t;
    }();
    return *tables;
}

// Decodes one four-byte GB18030 sequence through the converter; false when it rejects it.
bool decodeFourBytesSlowly(const uchar *p, QString &out)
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

// Decodes one four-byte sequence (its form already checked) into dst; the number of units, 0 when
// it is no character.
int decodeFourBytes(const GbTables &t, const uchar *p, char16_t *dst)
{
    const quint32 index = fourByteIndex(p);
    if (index < kBmpFourByteCodes) {
        const char16_t u = t.fourToUnit[index];
        if (u == 0)
            return 0;
        dst[0] = u;
        return 1;
    }
    if (t.supplementaryLinear) {
        if (index < kFirstSupplementaryIndex || index - kFirstSupplementaryIndex > 0x10FFFF - 0x10000)
            return 0;
        const char32_t c = 0x10000 + (index - kFirstSupplementaryIndex);
        dst[0] = QChar::highSurrogate(c);
        dst[1] = QChar::lowSurrogate(c);
        return 2;
    }
    QString out;
    if (!decodeFourBytesSlowly(p, out))
        return 0;
    for (qsizetype i = 0; i < out.size(); ++i)
        dst[i] = out[i].unicode();
    return int(out.size());
}

// The four-byte code of a character without a pair; false when it has none (a lone surrogate).
bool encodeFourBytes(const GbTables &t, QStringView ch, uchar *out)
{
    if (ch.size() == 1) {
        const quint32 code = t.unitToFour[ch[0].unicode()];
        if (code == 0)
            return false;
        fourByteCode(code - 1, out);
        return true;
    }
    if (t.supplementaryLinear) {
        const char32_t c = QChar::surrogateToUcs4(ch[0], ch[1]);
        fourByteCode(c - 0x10000 + kFirstSupplementaryIndex, out);
        return true;
    }
    // A fresh converter each time, for the same reason as in decodeFourBytesSlowly.
    QStringEncoder enc = gbEncoder();
    const QByteArray bytes = enc.isValid() ? enc.encode(ch) : QByteArray();
    if (enc.hasError() || bytes.size() != 4)
        return false;
    std::memcpy(out, bytes.constData(), 4);
    return true;
}

} // namespace

namespace {

bool isValidUtf8Run(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *end = p + bytes.size();
    // A three-byte sequence's code point is at least U+0800 and no surrogate.
    auto goodThree = [](quint64 w) {
        const char32_t cp = char32_t((w & 0x0F) << 12 | (w >> 2 & 0xFC0) | (w >> 16 & 0x3F));
        return cp >= 0x800 && cp - 0xD800 >= 0x800;
    };
    while (p < end) {
        // Eight ASCII bytes at a time: prose files are mostly ASCII or mostly three-byte Han.
        while (end - p >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            if (w & 0x8080808080808080ull)
                break;
            p += 8;
        }
        // Han two characters at a time, the shape of both sequences checked in one step.
        while (end - p >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            if ((w & 0x0000C0C0F0C0C0F0ull) != 0x00008080E08080E0ull || !goodThree(w) || !goodThree(w >> 24))
                break;
            p += 6;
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

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    // A large text is checked in two halves side by side, cut before an ASCII byte: in valid UTF-8
    // that starts a character, and a sequence cut short there is invalid in the first half too.
    constexpr qsizetype kLeastToSplit = qsizetype(1) << 21;
    if (bytes.size() < kLeastToSplit || QThread::idealThreadCount() < 2)
        return isValidUtf8Run(bytes);
    qsizetype cut = bytes.size() / 2;
    while (cut < bytes.size() && uchar(bytes[cut]) >= 0x80)
        ++cut;
    bool secondGood = true;
    std::jthread second([&] { secondGood = isValidUtf8Run(bytes.sliced(cut)); });
    const bool firstGood = isValidUtf8Run(bytes.first(cut));
    second.join();
    return firstGood && secondGood;
}

namespace {

// Decodes bytes into dst, which has room for one unit a byte (four bytes give at most two units);
// returns the units written.
qsizetype decodeGbInto(const GbTables &t, QByteArrayView bytes, char16_t *dst, qsizetype *invalidBytes)
{
    qsizetype used = 0;
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *end = p + bytes.size();
    qsizetype invalid = 0;
    while (p < end) {
        // Eight ASCII bytes at a time: markup, numbers and Latin text come in runs.
        while (end - p >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            if (w & 0x8080808080808080ull)
                break;
            for (int k = 0; k < 8; ++k)
                dst[used + k] = p[k];
            used += 8;
            p += 8;
        }
        if (p >= end)
            break;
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
                // Four bytes give at most two units, so the buffer sized by bytes always fits.
                if (const int units = decodeFourBytes(t, p, dst + used)) {
                    used += units;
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
    *invalidBytes = invalid;
    return used;
}

} // namespace

QString decodeGb18030(QByteArrayView bytes, qsizetype *invalidBytes)
{
    const GbTables &t = gbTables();
    QString out;
    out.resize(bytes.size());
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    // A large text is decoded in pieces side by side. A piece starts right after an LF byte: no
    // sequence has an LF inside it, so every piece begins where a single pass would begin afresh.
    // Each piece writes at its own byte offset, where it always has room, and the gaps are closed
    // after.
    constexpr qsizetype kLeastPerThread = qsizetype(1) << 20;
    const int threads = int(std::clamp<qsizetype>(bytes.size() / kLeastPerThread, 1, std::max(1, QThread::idealThreadCount())));
    std::vector<qsizetype> starts{0};
    for (int k = 1; k < threads; ++k) {
        const qsizetype lf = bytes.indexOf('\n', std::max(starts.back(), bytes.size() * k / threads));
        if (lf < 0)
            break;
        starts.push_back(lf + 1);
    }
    starts.push_back(bytes.size());
    const size_t pieces = starts.size() - 1;
    std::vector<qsizetype> units(pieces), invalid(pieces);
    auto decodePiece = [&](size_t k) {
        units[k] = decodeGbInto(t, bytes.sliced(starts[k], starts[k + 1] - starts[k]), dst + starts[k], &invalid[k]);
    };
    {
        std::vector<std::jthread> workers;
        for (size_t k = 1; k < pieces; ++k)
            workers.emplace_back(decodePiece, k);
        decodePiece(0);
    }
    qsizetype used = units[0], bad = invalid[0];
    for (size_t k = 1; k < pieces; ++k) {
        std::memmove(dst + used, dst + starts[k], size_t(units[k]) * sizeof(char16_t));
        used += units[k];
        bad += invalid[k];
    }
    out.truncate(used);
    // Han takes two bytes and gives one unit: the room left over is as large as the text. A large
    // block shrinks in place, without a copy.
    if (used < bytes.size() * 3 / 4)
        out.squeeze();
    if (invalidBytes)
        *invalidBytes = bad;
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
        // Four ASCII units at a time.
        while (n - i >= 4) {
            quint64 w;
            std::memcpy(&w, src + i, 8);
            if (w & 0xFF80FF80FF80FF80ull)
                break;
            for (int k = 0; k < 4; ++k)
                dst[k] = char(src[i + k]);
            dst += 4;
            i += 4;
        }
        if (i >= n)
            break;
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
        uchar code[4];
        if (encodeFourBytes(t, QStringView(src + i, units), code)) {
            std::memcpy(dst, code, 4);
            dst += 4;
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
    const BomInfo bom = detectBom(bytes);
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
    BomInfo bom = detectBom(QByteArrayView(bytes));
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
