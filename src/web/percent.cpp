// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/percent.h"

#include "document/mtextutf.h"

#include <QStringList>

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

// The leading hexadecimal digits of s (at most its first limit characters).
HexPrefix readHex(QStringView s, int limit)
{
    HexPrefix h;
    for (qsizetype i = 0; i < s.size() && i < limit; ++i) {
        const int d = hexDigit(s[i]);
        if (d < 0)
            break;
        h.value = h.value * 16 + d;
        ++h.digits;
    }
    return h;
}

int code(const QString &piece)
{
    return readHex(piece, 2).value;
}

QString rest(const QString &piece)
{
    return piece.size() > 2 ? piece.mid(2) : QString();
}

// One or two bytes in GBK. A NUL (a code without digits, a "%" at the very end) is left out: in the
// document it would make the saved file look binary.
QString bytesText(int lead, int trail)
{
    QByteArray bytes;
    if (lead != 0)
        bytes.append(char(lead));
    if (trail != 0)
        bytes.append(char(trail));
    if (bytes.size() == 1 && uchar(bytes[0]) < 0x80)
        return QString(QChar(uchar(bytes[0])));
    return document::decodeGb18030(bytes);
}

} // namespace

QString percentDecode(const QString &encoded)
{
    if (!encoded.contains(u'%'))
        return encoded;
    const QStringList pieces = encoded.split(u'%');
    const qsizetype n = pieces.size() - 1;
    QString out;
    out.reserve(encoded.size());
    qsizetype b = 1;
    while (b <= n) {
        if (b < n) {
            // The two codes read as one signed 16-bit number: not above zero means the first byte is
            // 0x80 or more (or everything was zero), which opens a double-byte pair.
            const HexPrefix v = readHex(QString(pieces[b].left(2) + pieces[b + 1].left(2)), 4);
            const bool pair = v.value == 0 || (v.digits == 4 && v.value >= 0x8000);
            if (pair) {
                out += bytesText(code(pieces[b]), code(pieces[b + 1]));
                out += rest(pieces[b + 1]);
                b += 2;
                continue;
            }
        }
        out += bytesText(0, code(pieces[b]));
        out += rest(pieces[b]);
        ++b;
    }
    return out;
}

} // namespace web
