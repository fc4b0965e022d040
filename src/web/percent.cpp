// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/percent.h"

#include "document/mtextutf.h"

#include <QList>

#include <optional>


namespace web {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

struct HexPrefix {
    int value = 0;
    int digits = 0;
};

// The leading hexadecimal digits of the first two characters of a and then of b, as one number.
HexPrefix readHex(QStringView a, QStringView b = {})
{
    HexPrefix h;
    for (const QStringView part : {a.left(2), b.left(2)}) {
        for (const QChar c : part) {
            const int d = hexDigit(c);
            if (d < 0)
                return h;
            h.value = h.value * 16 + d;
            ++h.digits;
        }
        if (part.size() < 2)
            return h;
    }
    return h;
}

int code(QStringView piece)
{
    return readHex(piece).value;
}

QStringView rest(QStringView piece)
{
    return piece.size() > 2 ? piece.mid(2) : QStringView();
}

// One or two bytes in GBK, appended to out. A NUL (a code without digits, a "%" at the very end) is
// left out: in the document it would make the saved file look binary.
void appendBytes(QString &out, int lead, int trail)
{
    if (lead == 0) {
        if (trail == 0)
            return;
        if (trail < 0x80) {
            out += QChar(char16_t(trail));
            return;
        }
    }
    char bytes[2];
    qsizetype n = 0;
    if (lead != 0)
        bytes[n++] = char(lead);
    if (trail != 0)
        bytes[n++] = char(trail);
    out += document::decodeGb18030(QByteArrayView(bytes, n));
}

// Today's addresses percent-encode UTF-8; when the codes, with the text between them, make valid
// UTF-8 that is the reading, and GBK pairs only otherwise. Pure ASCII is left to the GBK reading,
// which gives the same characters.
std::optional<QString> utf8Reading(const QList<QStringView> &pieces)
{
    QByteArray bytes;
    bool wide = false;
    for (const QStringView piece : pieces) {
        const HexPrefix h = readHex(piece);
        if (h.value != 0) { // no digits, or a NUL, add nothing, as in the GBK reading
            bytes += char(h.value);
            wide = wide || h.value >= 0x80;
        }
        bytes += rest(piece).toUtf8();
    }
    if (!wide || !document::isValidUtf8(bytes))
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

} // namespace

QString percentDecode(const QString &encoded)
{
    if (!encoded.contains(u'%'))
        return encoded;
    // The pieces after each "%"; the text before the first one is not used.
    QList<QStringView> pieces;
    const QStringView all(encoded);
    qsizetype at = all.indexOf(u'%');
    while (at >= 0) {
        const qsizetype next = all.indexOf(u'%', at + 1);
        pieces.append(all.mid(at + 1, (next < 0 ? all.size() : next) - at - 1));
        at = next;
    }
    if (auto utf8 = utf8Reading(pieces))
        return *utf8;
    QString out;
    out.reserve(encoded.size());
    const qsizetype n = pieces.size();
    qsizetype b = 0;
    while (b < n) {
        if (b + 1 < n) {
            // The two codes read as one signed 16-bit number: not above zero means the first byte is
            // 0x80 or more (or everything was zero), which opens a double-byte pair.
            // A "%" with no digits after it is not a code and opens no pair ("%%D6%D0" is 中).
            const HexPrefix v = readHex(pieces[b], pieces[b + 1]);
            const bool isCode = readHex(pieces[b]).digits > 0;
            if (isCode && (v.value == 0 || (v.digits == 4 && v.value >= 0x8000))) {
                appendBytes(out, code(pieces[b]), code(pieces[b + 1]));
                out += rest(pieces[b + 1]);
                b += 2;
                continue;
            }
        }
        appendBytes(out, 0, code(pieces[b]));
        out += rest(pieces[b]);
        ++b;
    }
    return out;
}

} // namespace web
