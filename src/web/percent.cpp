// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/percent.h"

#include "document/mtextutf.h"

#include <array>
#include <cstring>
#include <memory>
#include <optional>

namespace web {

namespace {

int hexDigit(char16_t u)
{
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The text after one "%", up to the next or the end. Its code is read from its first two characters
// and the text after those two follows the code, whether or not they were both digits.
struct Piece {
    const char16_t *text;
    qsizetype size;

    const char16_t *rest() const { return text + (size > 2 ? 2 : size); }
    qsizetype restSize() const { return size > 2 ? size - 2 : 0; }
};

struct HexPrefix {
    int value = 0;
    int digits = 0;
};

// The leading hexadecimal digits of a piece's first two characters.
HexPrefix readHex(const Piece &piece)
{
    HexPrefix h;
    const qsizetype n = piece.size < 2 ? piece.size : 2;
    for (qsizetype i = 0; i < n; ++i) {
        const int d = hexDigit(piece.text[i]);
        if (d < 0)
            return h;
        h.value = h.value * 16 + d;
        ++h.digits;
    }
    return h;
}

// The pieces of a text one after another: each starts after a "%" and runs to the next or the end.
class Pieces
{
public:
    Pieces(const char16_t *text, qsizetype size, qsizetype firstPercent)
        : m_at(text + firstPercent), m_end(text + size)
    {
    }
    bool next(Piece &piece)
    {
        if (m_at >= m_end)
            return false;
        const char16_t *start = m_at + 1;
        const char16_t *stop = start;
        while (stop < m_end && *stop != u'%')
            ++stop;
        piece = Piece{start, stop - start};
        m_at = stop;
        return true;
    }

private:
    const char16_t *m_at;
    const char16_t *m_end;
};

// One or two bytes in GBK, written at out. A NUL (a code without digits, a "%" at the very end) is
// left out: in the document it would make the saved file look binary. Each pair is decoded on its
// own: two pairs side by side are never read as one four-byte sequence. A decoder call costs far
// more than reading a code, so each pair is decoded at most once a call.
class GbPairs
{
public:
    char16_t *write(char16_t *out, int lead, int trail)
    {
        if (lead == 0) {
            if (trail == 0)
                return out;
            if (trail < 0x80) {
                *out++ = char16_t(trail);
                return out;
            }
        }
        auto &row = m_rows[size_t(lead)];
        if (!row)
            row = std::make_unique<std::optional<QString>[]>(256);
        std::optional<QString> &decoded = row[size_t(trail)];
        if (!decoded) {
            char bytes[2];
            qsizetype n = 0;
            if (lead != 0)
                bytes[n++] = char(lead);
            if (trail != 0)
                bytes[n++] = char(trail);
            decoded = document::decodeGb18030(QByteArrayView(bytes, n));
        }
        // At most one unit a byte, as the decoder writes.
        for (const QChar c : *decoded)
            *out++ = c.unicode();
        return out;
    }

private:
    std::array<std::unique_ptr<std::optional<QString>[]>, 256> m_rows; // by lead byte, filled as met
};

char16_t *writeText(char16_t *out, const Piece &piece)
{
    const qsizetype n = piece.restSize();
    if (n > 0)
        std::memcpy(out, piece.rest(), size_t(n) * sizeof(char16_t));
    return out + n;
}

// Today's addresses percent-encode UTF-8; when the codes, with the text between them, make valid
// UTF-8 that is the reading, and GBK pairs only otherwise. Pure ASCII is left to the GBK reading,
// which gives the same characters.
std::optional<QString> utf8Reading(Pieces pieces, const char16_t *textEnd, qsizetype room)
{
    // One byte a unit of the text is room enough but for text other than ASCII between the codes.
    QByteArray bytes(room, Qt::Uninitialized);
    char *dst = bytes.data();
    bool wide = false;
    Piece piece;
    while (pieces.next(piece)) {
        const HexPrefix h = readHex(piece);
        if (h.value != 0) { // no digits, or a NUL, add nothing, as in the GBK reading
            *dst++ = char(h.value);
            wide = wide || h.value >= 0x80;
        }
        const char16_t *p = piece.rest();
        const char16_t *end = p + piece.restSize();
        for (; p < end && *p < 0x80; ++p)
            *dst++ = char(*p);
        if (p < end) {
            // Text other than ASCII may take three bytes a unit: the room grows by what it took
            // beyond one a unit.
            const qsizetype at = dst - bytes.data();
            const QByteArray tail = QStringView(p, end).toUtf8();
            bytes.resize(at + tail.size() + (textEnd - end));
            std::memcpy(bytes.data() + at, tail.constData(), size_t(tail.size()));
            dst = bytes.data() + at + tail.size();
        }
    }
    bytes.resize(dst - bytes.data());
    if (!wide || !document::isValidUtf8(bytes))
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

} // namespace

QString percentDecode(const QString &encoded)
{
    const qsizetype first = encoded.indexOf(u'%');
    if (first < 0)
        return encoded;
    // The text before the first "%" is not used.
    const char16_t *text = reinterpret_cast<const char16_t *>(encoded.utf16());
    const qsizetype size = encoded.size();
    if (auto utf8 = utf8Reading(Pieces(text, size, first), text + size, size - first))
        return *utf8;
    // Every code takes at least as many characters as it gives units, so the text's length is room
    // enough.
    QString out(size, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    GbPairs gb;
    Pieces pieces(text, size, first);
    Piece piece, second;
    bool havePiece = pieces.next(piece);
    bool haveSecond = havePiece && pieces.next(second);
    HexPrefix h = havePiece ? readHex(piece) : HexPrefix();
    while (havePiece) {
        const HexPrefix next = haveSecond ? readHex(second) : HexPrefix();
        // The two codes read as one signed 16-bit number: not above zero means the first byte is
        // 0x80 or more (or everything was zero), which opens a double-byte pair. The second code
        // counts only after two digits of the first.
        // A "%" with no digits after it is not a code and opens no pair ("%%D6%D0" is 中).
        const bool isCode = h.digits > 0;
        const bool bothRead = h.digits == 2;
        const bool zero = h.value == 0 && (!bothRead || next.value == 0);
        const bool lead = bothRead && next.digits == 2 && h.value >= 0x80;
        if (haveSecond && isCode && (zero || lead)) {
            dst = gb.write(dst, h.value, next.value);
            dst = writeText(dst, second);
            havePiece = pieces.next(piece);
            haveSecond = havePiece && pieces.next(second);
            h = havePiece ? readHex(piece) : HexPrefix();
            continue;
        }
        dst = gb.write(dst, 0, h.value);
        dst = writeText(dst, piece);
        havePiece = haveSecond;
        piece = second;
        haveSecond = havePiece && pieces.next(second);
        h = next;
    }
    out.truncate(dst - reinterpret_cast<char16_t *>(out.data()));
    return out;
}

} // namespace web
