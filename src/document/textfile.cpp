// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/textfile.h"

#include "document/chinesedetect.h"
#include "document/legacycodecs.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace document {

QString encodingName(Encoding e)
{
    switch (e) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Utf8Bom:
        return QStringLiteral("UTF-8 BOM");
    case Encoding::Gb18030:
        return QStringLiteral("GB18030");
    case Encoding::Utf16Le:
        return QStringLiteral("UTF-16 LE");
    case Encoding::Utf16Be:
        return QStringLiteral("UTF-16 BE");
    case Encoding::Big5:
        return QStringLiteral("Big5");
    case Encoding::ShiftJis:
        return QStringLiteral("Shift-JIS");
    case Encoding::EucKr:
        return QStringLiteral("EUC-KR");
    case Encoding::Windows1252:
        return QStringLiteral("Windows-1252");
    }
    return {};
}

QString lineEndsName(LineEnds l)
{
    switch (l) {
    case LineEnds::CrLf:
        return QStringLiteral("CRLF");
    case LineEnds::Lf:
        return QStringLiteral("LF");
    case LineEnds::Cr:
        return QStringLiteral("CR");
    }
    return {};
}

QString formName(const TextForm &form)
{
    const bool utf16 = form.encoding == Encoding::Utf16Le || form.encoding == Encoding::Utf16Be;
    return encodingName(form.encoding) + (utf16 && !form.utf16Mark ? QStringLiteral(" 无 BOM") : QString()) + QStringLiteral(" · ") + (form.mixed() ? QStringLiteral("混合") : lineEndsName(form.lineEnds));
}

TextForm newDocumentForm(CodePage cp)
{
    return {cp == CodePage::Gb18030 ? Encoding::Gb18030 : Encoding::Utf8, LineEnds::CrLf};
}

namespace {

// Every CR, LF and CR LF as CR LF. Text that has CR LF only is returned as it is, without a copy.
QString withCrLf(QString text)
{
    const qsizetype n = text.size();
    const QChar *s = text.constData();
    qsizetype lone = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] == u'\r') {
            if (i + 1 < n && s[i + 1] == u'\n')
                ++i;
            else
                ++lone;
        } else if (s[i] == u'\n') {
            ++lone;
        }
    }
    if (lone == 0)
        return text;
    QString out(n + lone, Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == u'\r' || c == u'\n') {
            *d++ = u'\r';
            *d++ = u'\n';
            if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n')
                ++i;
        } else {
            *d++ = c;
        }
    }
    return out;
}


// knownValid: the caller has just checked the bytes, and a second pass over a large file is waste.
QString decodeUtf8Keeping(QByteArrayView bytes, qsizetype *invalid, bool knownValid = false)
{
    // A U+FEFF that is not taken as a mark is text, and stays.
    QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString s = dec.decode(bytes);
    if (!knownValid && !isValidUtf8(bytes))
        *invalid = std::max<qsizetype>(1, s.count(QChar::ReplacementCharacter));
    return s;
}

QString decodeUtf16(QByteArrayView body, bool bigEndian, qsizetype *invalid)
{
    const qsizetype units = body.size() / 2;
    QString s(units, Qt::Uninitialized);
    const auto *p = reinterpret_cast<const uchar *>(body.data());
    char16_t *d = reinterpret_cast<char16_t *>(s.data());
    for (qsizetype i = 0; i < units; ++i)
        d[i] = bigEndian ? char16_t((p[2 * i] << 8) | p[2 * i + 1]) : char16_t(p[2 * i] | (p[2 * i + 1] << 8));
    // An odd last byte belongs to no character.
    if (body.size() & 1)
        *invalid = 1;
    return s;
}

// FF FE 00 00 is both a UTF-32 LE mark and a UTF-16 LE mark before U+0000; only whole, valid
// four-byte code points make it UTF-32.
bool looksLikeUtf32(QByteArrayView bytes, bool bigEndian)
{
    if (bytes.size() % 4 != 0)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    for (qsizetype i = 4; i < bytes.size(); i += 4) {
        const quint32 c = bigEndian ? (quint32(p[i]) << 24 | quint32(p[i + 1]) << 16 | quint32(p[i + 2]) << 8 | p[i + 3])
                                    : (quint32(p[i + 3]) << 24 | quint32(p[i + 2]) << 16 | quint32(p[i + 1]) << 8 | p[i]);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
    }
    return true;
}

DecodedText finish(QString text, Encoding encoding, qsizetype invalid)
{
    DecodedText d;
    d.form.encoding = encoding;
    d.invalidBytes = invalid;
    // The first break, breaks of another kind and NUL in one pass over a text that may be tens of
    // megabytes.
    const auto *s = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    bool seenBreak = false, lone = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c > u'\r')
            continue;
        if (c == u'\0') {
            d.hasNul = true;
        } else if (c == u'\n' || c == u'\r') {
            const bool pair = c == u'\r' && i + 1 < n && s[i + 1] == u'\n';
            const LineEnds kind = pair ? LineEnds::CrLf : c == u'\n' ? LineEnds::Lf : LineEnds::Cr;
            if (!seenBreak) {
                d.form.lineEnds = kind;
                seenBreak = true;
            } else if (kind != d.form.lineEnds) {
                d.mixedLineEnds = true;
            }
            lone = lone || !pair;
            i += pair ? 1 : 0;
        }
    }
    if (d.mixedLineEnds) {
        // A second pass, for mixed files only: each break's kind, and the most common for new lines.
        auto lb = std::make_shared<LineBreaks>();
        qsizetype counts[3] = {};
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s[i];
            if (c != u'\n' && c != u'\r')
                continue;
            const bool pair = c == u'\r' && i + 1 < n && s[i + 1] == u'\n';
            const LineEnds kind = pair ? LineEnds::CrLf : c == u'\n' ? LineEnds::Lf : LineEnds::Cr;
            lb->kinds.push_back(kind);
            ++counts[int(kind)];
            i += pair ? 1 : 0;
        }
        for (const LineEnds k : {LineEnds::CrLf, LineEnds::Lf, LineEnds::Cr}) {
            if (counts[int(k)] > counts[int(d.form.lineEnds)])
                d.form.lineEnds = k;
        }
        d.text = lone ? withCrLf(std::move(text)) : std::move(text);
        lb->text = d.text;
        d.form.breaks = std::move(lb);
        return d;
    }
    d.text = lone ? withCrLf(std::move(text)) : std::move(text);
    return d;
}

} // namespace

DecodedText decodeText(QByteArrayView bytes)
{
    BomInfo bom = detectBom(bytes);
    if (bom.kind == Utf32LeKind && !looksLikeUtf32(bytes, false))
        bom = {Utf16LeKind, 2};
    if (bom.kind == Utf32LeKind || bom.kind == Utf32BeKind) {
        DecodedText d;
        d.unsupported = true;
        return d;
    }
    qsizetype invalid = 0;
    const QByteArrayView body = bytes.sliced(std::min<qsizetype>(bom.length, bytes.size()));
    switch (bom.kind) {
    case Utf8Kind: {
        QString text = decodeUtf8Keeping(body, &invalid);
        return finish(std::move(text), Encoding::Utf8Bom, invalid);
    }
    case Utf16LeKind: {
        QString text = decodeUtf16(body, false, &invalid);
        return finish(std::move(text), Encoding::Utf16Le, invalid);
    }
    case Utf16BeKind: {
        QString text = decodeUtf16(body, true, &invalid);
        return finish(std::move(text), Encoding::Utf16Be, invalid);
    }
    default:
        break;
    }
    // Before UTF-8: UTF-16 of ASCII text is valid UTF-8 with NULs.
    if (const std::optional<Encoding> utf16 = unmarkedUtf16(bytes)) {
        QString text = decodeUtf16(bytes, *utf16 == Encoding::Utf16Be, &invalid);
        DecodedText d = finish(std::move(text), *utf16, invalid);
        d.form.utf16Mark = false;
        return d;
    }
    if (isValidUtf8(bytes))
        return finish(decodeUtf8Keeping(bytes, &invalid, true), Encoding::Utf8, 0);
    if (mostlyUtf8(bytes)) {
        QString text = decodeUtf8Keeping(bytes, &invalid);
        return finish(std::move(text), Encoding::Utf8, invalid);
    }
    QString text = decodeGb18030(bytes, &invalid);
    if (detectChineseEncoding(bytes) == Encoding::Big5) {
        DecodedText big5 = decodeTextAs(bytes, Encoding::Big5);
        // Only the head was weighed: should the rest be broken Big5 but good GB18030, it is GB18030.
        if (big5.text.count(QChar::ReplacementCharacter) <= invalid)
            return big5;
    }
    return finish(std::move(text), Encoding::Gb18030, invalid);
}

std::optional<Encoding> unmarkedUtf16(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n < 4 || n % 2 != 0 || !std::memchr(bytes.data(), 0, size_t(n)))
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    // zeros: NUL bytes on the low (0) and high (1) side of a little-endian unit; breaks: CR and LF
    // bytes, and those that are a unit of their own in little- and big-endian order.
    qsizetype zeros[2] = {}, breaks = 0, breakUnits[2] = {};
    const auto isBreak = [](uchar c) { return c == '\n' || c == '\r'; };
    for (qsizetype i = 0; i < n; i += 2) {
        zeros[0] += p[i] == 0;
        zeros[1] += p[i + 1] == 0;
        breaks += isBreak(p[i]) + isBreak(p[i + 1]);
        breakUnits[0] += isBreak(p[i]) && p[i + 1] == 0;
        breakUnits[1] += p[i] == 0 && isBreak(p[i + 1]);
    }
    bool bigEndian;
    if (breaks > 0) {
        // Line breaks decide: in UTF-16 a good share of CR and LF bytes are characters of their own
        // (the rest are bytes of Han characters such as 上, U+4E0A), and all in one byte order; a stray
        // NUL in UTF-8 or GB18030 text makes one such unit at most.
        if (breakUnits[0] > 0 && breakUnits[1] == 0 && breakUnits[0] * 4 >= breaks)
            bigEndian = false;
        else if (breakUnits[1] > 0 && breakUnits[0] == 0 && breakUnits[1] * 4 >= breaks)
            bigEndian = true;
        else
            return std::nullopt;
    } else if (zeros[1] >= 2 && zeros[1] >= 4 * zeros[0] && zeros[1] * 64 >= n / 2) {
        bigEndian = false; // one line: ASCII or Latin text, a NUL in every other byte
    } else if (zeros[0] >= 2 && zeros[0] >= 4 * zeros[1] && zeros[0] * 64 >= n / 2) {
        bigEndian = true;
    } else {
        return std::nullopt;
    }
    // And nothing that is no text once read so: controls, broken surrogate pairs, non-characters.
    bool highPending = false;
    for (qsizetype i = 0; i < n; i += 2) {
        const char16_t u = bigEndian ? char16_t(p[i] << 8 | p[i + 1]) : char16_t(p[i] | p[i + 1] << 8);
        const bool text = u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
        if (!text || u == 0xFFFE || u == 0xFFFF || QChar::isLowSurrogate(u) != highPending)
            return std::nullopt;
        highPending = QChar::isHighSurrogate(u);
    }
    if (highPending)
        return std::nullopt;
    return bigEndian ? Encoding::Utf16Be : Encoding::Utf16Le;
}

bool mostlyUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    const qsizetype mostBad = n / 1000;
    qsizetype bad = 0, good = 0;
    bool cutAtEnd = false;
    for (qsizetype i = 0; i < n;) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        int seen = 0;
        char32_t cp = more < 0 ? 0 : c & (0x3F >> more);
        while (seen < more && i + 1 + seen < n && (p[i + 1 + seen] & 0xC0) == 0x80)
            cp = cp << 6 | (p[i + 1 + seen++] & 0x3F);
        const char32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
        if (more > 0 && seen == more && cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
            ++good;
            i += 1 + more;
            continue;
        }
        cutAtEnd = more > 0 && seen < more && i + 1 + seen == n;
        // The lead byte and the continuation bytes it took make one damaged place.
        if (++bad > std::max<qsizetype>(mostBad, 1))
            return false;
        i += 1 + std::max(seen, 0);
    }
    if (bad == 1 && cutAtEnd)
        return good >= 1;
    return bad <= mostBad && good >= 8 * bad;
}

DecodedText decodeTextAs(QByteArrayView bytes, Encoding encoding)
{
    qsizetype invalid = 0;
    auto skip = [&](QByteArrayView mark) { return bytes.startsWith(mark) ? bytes.sliced(mark.size()) : bytes; };
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8Bom: {
        const QByteArrayView body = skip("\xEF\xBB\xBF");
        // Without its mark in the bytes the file is plain UTF-8, and is saved so.
        const Encoding e = body.size() < bytes.size() ? Encoding::Utf8Bom : Encoding::Utf8;
        QString text = decodeUtf8Keeping(body, &invalid);
        return finish(std::move(text), e, invalid);
    }
    case Encoding::Gb18030: {
        QString text = decodeGb18030(bytes, &invalid);
        return finish(std::move(text), Encoding::Gb18030, invalid);
    }
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
        // Without its mark in the bytes the file is saved without one.
        const bool be = encoding == Encoding::Utf16Be;
        const QByteArrayView body = skip(be ? "\xFE\xFF" : "\xFF\xFE");
        QString text = decodeUtf16(body, be, &invalid);
        DecodedText d = finish(std::move(text), encoding, invalid);
        d.form.utf16Mark = body.size() < bytes.size();
        return d;
    }
    case Encoding::Big5:
    case Encoding::ShiftJis:
    case Encoding::EucKr:
    case Encoding::Windows1252: {
        QString text = decodeLegacy(bytes, encoding, &invalid);
        return finish(std::move(text), encoding, invalid);
    }
    }
    return {};
}

namespace {

// The first break's kind, and whether another kind follows, from the bytes of a text in an
// encoding whose CR and LF bytes are always breaks. memchr keeps this fast on long paragraphs.
// Of mixed breaks, the most common kind (the first one found wins a tie), as decodeText finds it.
void findCommonLineEnd(QByteArrayView body, PieceReading *r)
{
    qsizetype counts[3] = {};
    const char *s = body.data();
    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] == '\r') {
            const bool pair = i + 1 < n && s[i + 1] == '\n';
            ++counts[int(pair ? LineEnds::CrLf : LineEnds::Cr)];
            i += pair ? 1 : 0;
        } else if (s[i] == '\n') {
            ++counts[int(LineEnds::Lf)];
        }
    }
    for (const LineEnds k : {LineEnds::CrLf, LineEnds::Lf, LineEnds::Cr}) {
        if (counts[int(k)] > counts[int(r->lineEnds)])
            r->lineEnds = k;
    }
}

void findLineEnds(QByteArrayView body, PieceReading *r)
{
    // memchr must not be given the null pointer of an empty view.
    if (body.isEmpty())
        return;
    const char *s = body.data();
    const size_t n = size_t(body.size());
    const auto *cr = static_cast<const char *>(std::memchr(s, '\r', n));
    const auto *lf = static_cast<const char *>(std::memchr(s, '\n', n));
    if (!cr && !lf)
        return;
    if (!cr || (lf && lf < cr)) {
        r->lineEnds = LineEnds::Lf;
        r->mixedLineEnds = cr != nullptr;
        return;
    }
    if (lf != cr + 1) {
        r->lineEnds = LineEnds::Cr;
        r->mixedLineEnds = lf != nullptr;
        return;
    }
    // CR LF: every LF must follow a CR, and there must be no more CRs than LFs.
    r->lineEnds = LineEnds::CrLf;
    size_t lfs = 0, crs = 0;
    for (const char *p = lf; p; p = static_cast<const char *>(std::memchr(p + 1, '\n', size_t(s + n - p - 1)))) {
        if (p == s || p[-1] != '\r') {
            r->mixedLineEnds = true;
            return;
        }
        ++lfs;
    }
    for (const char *p = cr; p; p = static_cast<const char *>(std::memchr(p + 1, '\r', size_t(s + n - p - 1))))
        ++crs;
    r->mixedLineEnds = crs != lfs;
}

} // namespace

std::optional<PieceReading> pieceReading(QByteArrayView bytes, std::optional<Encoding> encoding)
{
    PieceReading r;
    if (encoding) {
        if (*encoding == Encoding::Utf8 || *encoding == Encoding::Utf8Bom) {
            r.markBytes = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
            r.encoding = r.markBytes ? Encoding::Utf8Bom : Encoding::Utf8;
        } else if (*encoding == Encoding::Gb18030) {
            r.encoding = Encoding::Gb18030;
        } else {
            return std::nullopt;
        }
    } else {
        const BomInfo bom = detectBom(bytes);
        if (bom.kind == Utf8Kind) {
            r.encoding = Encoding::Utf8Bom;
            r.markBytes = 3;
        } else if (bom.kind != AnsiKind) {
            return std::nullopt;
        } else if (unmarkedUtf16(bytes)) {
            return std::nullopt;
        } else if (isValidUtf8(bytes)) {
            r.encoding = Encoding::Utf8;
            r.validUtf8 = true;
        } else if (mostlyUtf8(bytes) || detectChineseEncoding(bytes) == Encoding::Big5) {
            // Damaged UTF-8 is read whole: its replacement characters are counted for the warning.
            return std::nullopt;
        } else {
            r.encoding = Encoding::Gb18030;
        }
    }
    findLineEnds(bytes.sliced(r.markBytes), &r);
    if (r.mixedLineEnds)
        findCommonLineEnd(bytes.sliced(r.markBytes), &r);
    return r;
}

QString decodePiece(QByteArrayView piece, Encoding encoding)
{
    qsizetype invalid = 0;
    QString text = encoding == Encoding::Gb18030 ? decodeGb18030(piece, &invalid) : decodeUtf8Keeping(piece, &invalid, true);
    return withCrLf(std::move(text));
}

void toLineEnds(QString &text, LineEnds ends)
{
    if (ends == LineEnds::CrLf || !text.contains(u'\r'))
        return;
    const char16_t brk = ends == LineEnds::Lf ? u'\n' : u'\r';
    char16_t *s = reinterpret_cast<char16_t *>(text.data());
    const qsizetype n = text.size();
    qsizetype used = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n') {
            s[used++] = brk;
            ++i;
        } else {
            s[used++] = s[i];
        }
    }
    text.truncate(used);
}

namespace {

// The lines of a text with CR LF breaks; the piece after the last break is a line too.
std::vector<QStringView> splitCrLf(QStringView text)
{
    std::vector<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i; (i = text.indexOf(u"\r\n", start)) >= 0; start = i + 2)
        lines.push_back(text.sliced(start, i - start));
    lines.push_back(text.sliced(start));
    return lines;
}

// Pairs (old, new) of equal lines in order, by the shortest edit script (Myers), or nullopt when it
// takes more than maxEdits insertions and deletions.
std::optional<std::vector<std::pair<int, int>>> shortestMatch(const std::vector<int> &a, const std::vector<int> &b, int maxEdits)
{
    const int n = int(a.size()), m = int(b.size());
    const int most = std::min(n + m, maxEdits);
    const int off = most + 1;
    std::vector<int> v(size_t(2 * most + 3), 0);
    std::vector<std::vector<int>> trace;
    for (int d = 0; d <= most; ++d) {
        trace.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[size_t(off + k - 1)] < v[size_t(off + k + 1)])) ? v[size_t(off + k + 1)]
                                                                                             : v[size_t(off + k - 1)] + 1;
            int y = x - k;
            while (x < n && y < m && a[size_t(x)] == b[size_t(y)]) {
                ++x;
                ++y;
            }
            v[size_t(off + k)] = x;
            if (x >= n && y >= m) {
                std::vector<std::pair<int, int>> pairs;
                for (int dd = d; dd >= 0; --dd) {
                    const std::vector<int> &pv = trace[size_t(dd)];
                    const int kk = x - y;
                    const int pk = (kk == -dd || (kk != dd && pv[size_t(off + kk - 1)] < pv[size_t(off + kk + 1)])) ? kk + 1 : kk - 1;
                    const int px = dd == 0 ? 0 : pv[size_t(off + pk)];
                    const int py = dd == 0 ? 0 : px - pk;
                    while (x > px && y > py) {
                        --x;
                        --y;
                        pairs.emplace_back(x, y);
                    }
                    x = px;
                    y = py;
                }
                std::reverse(pairs.begin(), pairs.end());
                for (size_t p = 0; p < pairs.size(); ++p) {
                    const auto [i, j] = pairs[p];
                    if (i < 0 || j < 0 || i >= n || j >= m || a[size_t(i)] != b[size_t(j)]
                        || (p > 0 && (i <= pairs[p - 1].first || j <= pairs[p - 1].second)))
                        return std::nullopt;
                }
                return pairs;
            }
        }
    }
    return std::nullopt;
}

// Each new line matched with the next equal old line after the last match: for scripts too long for
// the shortest match, such as a command that deleted every blank line.
std::vector<std::pair<int, int>> greedyMatch(const std::vector<int> &a, const std::vector<int> &b)
{
    QHash<int, std::vector<int>> at;
    for (int i = 0; i < int(a.size()); ++i)
        at[a[size_t(i)]].push_back(i);
    std::vector<std::pair<int, int>> pairs;
    int last = -1;
    for (int j = 0; j < int(b.size()); ++j) {
        const auto it = at.constFind(b[size_t(j)]);
        if (it == at.cend())
            continue;
        const auto next = std::upper_bound(it->begin(), it->end(), last);
        if (next == it->end())
            continue;
        last = *next;
        pairs.emplace_back(last, j);
    }
    return pairs;
}

} // namespace

std::vector<LineEnds> lineBreaksFor(QStringView text, const LineBreaks &read, LineEnds common)
{
    if (text == read.text)
        return read.kinds;
    const std::vector<QStringView> oldLines = splitCrLf(read.text);
    const std::vector<QStringView> newLines = splitCrLf(text);
    const qsizetype oldCount = qsizetype(oldLines.size()), newCount = qsizetype(newLines.size());
    // oldOf[j]: the old line whose break new line j takes, -1 for the most common one.
    std::vector<qsizetype> oldOf(size_t(newCount), -1);
    qsizetype head = 0;
    while (head < oldCount && head < newCount && oldLines[size_t(head)] == newLines[size_t(head)]) {
        oldOf[size_t(head)] = head;
        ++head;
    }
    qsizetype tail = 0;
    while (tail < oldCount - head && tail < newCount - head
           && oldLines[size_t(oldCount - 1 - tail)] == newLines[size_t(newCount - 1 - tail)]) {
        oldOf[size_t(newCount - 1 - tail)] = oldCount - 1 - tail;
        ++tail;
    }
    const qsizetype oldMid = oldCount - head - tail, newMid = newCount - head - tail;
    std::vector<std::pair<int, int>> pairs;
    if (oldMid > 0 && newMid > 0 && oldMid < INT_MAX / 2 && newMid < INT_MAX / 2) {
        // Lines as numbers, equal lines equal numbers, for the matching.
        QHash<QStringView, int> ids;
        auto number = [&ids](QStringView line) { return *ids.insert(line, int(ids.size())); };
        std::vector<int> a, b;
        a.reserve(size_t(oldMid));
        b.reserve(size_t(newMid));
        for (qsizetype i = 0; i < oldMid; ++i) {
            const QStringView line = oldLines[size_t(head + i)];
            const auto it = ids.constFind(line);
            a.push_back(it != ids.cend() ? *it : number(line));
        }
        for (qsizetype j = 0; j < newMid; ++j) {
            const auto it = ids.constFind(newLines[size_t(head + j)]);
            b.push_back(it != ids.cend() ? *it : -1 - int(j)); // a line the old text lacks matches nothing
        }
        std::optional<std::vector<std::pair<int, int>>> shortest = shortestMatch(a, b, 1000);
        pairs = shortest ? std::move(*shortest) : greedyMatch(a, b);
    }
    // Between two matched lines (or all through, with no matching), an edited line takes the break of
    // the old line in its place, in order; lines beyond those are new.
    pairs.emplace_back(int(oldMid), int(newMid));
    qsizetype prevOld = 0, prevNew = 0;
    for (const auto &[i, j] : pairs) {
        for (qsizetype t = 0; prevNew + t < j && prevOld + t < i; ++t)
            oldOf[size_t(head + prevNew + t)] = head + prevOld + t;
        if (j < newMid)
            oldOf[size_t(head + j)] = head + i;
        prevOld = i + 1;
        prevNew = j + 1;
    }
    std::vector<LineEnds> kinds(size_t(newCount - 1), common);
    for (qsizetype j = 0; j + 1 < newCount; ++j) {
        const qsizetype i = oldOf[size_t(j)];
        // The old last line has no break of its own.
        if (i >= 0 && i < qsizetype(read.kinds.size()))
            kinds[size_t(j)] = read.kinds[size_t(i)];
    }
    return kinds;
}

void toFormLineEnds(QString &text, const TextForm &form)
{
    if (!form.breaks) {
        toLineEnds(text, form.lineEnds);
        return;
    }
    const std::vector<LineEnds> kinds = lineBreaksFor(text, *form.breaks, form.lineEnds);
    char16_t *s = reinterpret_cast<char16_t *>(text.data());
    const qsizetype n = text.size();
    qsizetype used = 0;
    size_t line = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n') {
            switch (line < kinds.size() ? kinds[line] : form.lineEnds) {
            case LineEnds::CrLf:
                s[used++] = u'\r';
                s[used++] = u'\n';
                break;
            case LineEnds::Lf:
                s[used++] = u'\n';
                break;
            case LineEnds::Cr:
                s[used++] = u'\r';
                break;
            }
            ++line;
            ++i;
        } else {
            s[used++] = s[i];
        }
    }
    text.truncate(used);
}

QByteArray encodeText(QStringView text, const TextForm &form)
{
    QString t = text.toString();
    toFormLineEnds(t, form);
    switch (form.encoding) {
    case Encoding::Utf8:
        return t.toUtf8();
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + t.toUtf8();
    case Encoding::Gb18030:
        return encodeGb18030(t);
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
        const bool be = form.encoding == Encoding::Utf16Be;
        const int mark = form.utf16Mark ? 2 : 0;
        QByteArray out(mark + 2 * t.size(), Qt::Uninitialized);
        auto *d = reinterpret_cast<uchar *>(out.data());
        if (mark) {
            *d++ = be ? 0xFE : 0xFF;
            *d++ = be ? 0xFF : 0xFE;
        }
        for (const QChar c : t) {
            const char16_t u = c.unicode();
            *d++ = uchar(be ? u >> 8 : u & 0xFF);
            *d++ = uchar(be ? u & 0xFF : u >> 8);
        }
        return out;
    }
    case Encoding::Big5:
    case Encoding::ShiftJis:
    case Encoding::EucKr:
    case Encoding::Windows1252:
        return encodeLegacy(t, form.encoding);
    }
    return {};
}

namespace {

// Opens path for reading when it is a regular file (a link is followed) no larger than limit;
// -1 with r's problem set otherwise. Folders, FIFOs, devices and sockets are refused without being
// opened for reading, so nothing can hang on them.
int openRegularFile(const QString &path, qint64 limit, FileBytes &r, qint64 *size)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        r.errorNumber = errno;
        r.problem = errno == ENOENT || errno == ENOTDIR ? ReadProblem::NotFound
                    : errno == EACCES                   ? ReadProblem::NoPermission
                                                        : ReadProblem::ReadFailed;
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        r.problem = ReadProblem::IsFolder;
        return -1;
    }
    // A FIFO, a device or a socket could block or never end; none of them is a document.
    if (!S_ISREG(st.st_mode)) {
        r.problem = ReadProblem::NotRegularFile;
        return -1;
    }
    if (st.st_size > limit) {
        r.problem = ReadProblem::TooLarge;
        return -1;
    }
    // O_NONBLOCK: should the path be swapped for a FIFO after the check, opening it does not wait.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.errorNumber = errno;
        r.problem = errno == EACCES || errno == EPERM ? ReadProblem::NoPermission
                    : errno == ENOENT                 ? ReadProblem::NotFound
                                                      : ReadProblem::ReadFailed;
        return -1;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        r.problem = ReadProblem::NotRegularFile;
        return -1;
    }
    if (opened.st_size > limit) {
        ::close(fd);
        r.problem = ReadProblem::TooLarge;
        return -1;
    }
    *size = opened.st_size;
    return fd;
}

} // namespace

FileBytes readFileBytes(const QString &path, qint64 limit)
{
    FileBytes r;
    qint64 size = 0;
    const int fd = openRegularFile(path, limit, r, &size);
    if (fd < 0)
        return r;
    // Read to the end even if the file grew since the check, but never past the limit.
    try {
        r.bytes.resize(qsizetype(size));
        qsizetype used = 0;
        for (;;) {
            if (used == r.bytes.size()) {
                if (used >= limit)
                    break;
                r.bytes.resize(qsizetype(std::min<qint64>(limit, used + 65536)));
            }
            const ssize_t got = ::read(fd, r.bytes.data() + used, size_t(r.bytes.size() - used));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                r.errorNumber = errno;
                r.problem = ReadProblem::ReadFailed;
                break;
            }
            if (got == 0)
                break;
            used += got;
        }
        r.bytes.truncate(used);
        if (r.problem == ReadProblem::None && used >= limit) {
            char probe = 0;
            if (::read(fd, &probe, 1) == 1)
                r.problem = ReadProblem::TooLarge;
        }
    } catch (const std::bad_alloc &) {
        r.problem = ReadProblem::TooLarge;
    }
    ::close(fd);
    if (!r.ok())
        r.bytes.clear();
    return r;
}

MappedFile::MappedFile(const QString &path, qint64 limit)
{
    FileBytes r;
    qint64 size = 0;
    const int fd = openRegularFile(path, limit, r, &size);
    problem = r.problem;
    errorNumber = r.errorNumber;
    if (fd < 0)
        return;
    // Populated at once: one call maps the cached pages instead of a fault every few pages.
    void *at = size > 0 ? ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (at != MAP_FAILED) {
        m_data = static_cast<const char *>(at);
        m_size = qsizetype(size);
        return;
    }
    // An empty size may still hide text (files under /proc), and a file system may not map: read it.
    FileBytes read = readFileBytes(path, limit);
    problem = read.problem;
    errorNumber = read.errorNumber;
    m_read = std::move(read.bytes);
}

MappedFile::~MappedFile()
{
    if (m_data)
        ::munmap(const_cast<char *>(m_data), size_t(m_size));
}

QByteArrayView MappedFile::bytes() const
{
    return m_data ? QByteArrayView(m_data, m_size) : QByteArrayView(m_read);
}

QString readProblemText(ReadProblem problem, int errorNumber)
{
    switch (problem) {
    case ReadProblem::None:
        return {};
    case ReadProblem::NotFound:
        return QStringLiteral("文件不存在");
    case ReadProblem::NoPermission:
        return QStringLiteral("没有读取该文件的权限");
    case ReadProblem::IsFolder:
        return QStringLiteral("这是一个文件夹，不是文件");
    case ReadProblem::NotRegularFile:
        return QStringLiteral("这不是普通文件（管道、设备或套接字）");
    case ReadProblem::TooLarge:
        return QStringLiteral("文件太大，无法打开");
    case ReadProblem::ReadFailed:
        return errorNumber ? QStringLiteral("读取失败：") + QString::fromLocal8Bit(std::strerror(errorNumber))
                           : QStringLiteral("读取失败");
    }
    return {};
}

} // namespace document
