// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/pdftext.h"

#include <QList>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

namespace printing {

namespace {

// The PDF whitespace bytes, NUL included.
bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return isSpace(c) || c == '<' || c == '>' || c == '[' || c == ']' || c == '/' || c == '(' || c == ')';
}

qsizetype skipSpace(const QByteArray &s, qsizetype i)
{
    while (i < s.size() && isSpace(s[i]))
        ++i;
    return i;
}

// A non-negative integer at i; end is set after it.
std::optional<qint64> readNumber(const QByteArray &s, qsizetype i, qsizetype *end)
{
    qsizetype j = i;
    qint64 value = 0;
    // At most 15 digits are read, so the value stays below 10^15 and cannot overflow.
    while (j < s.size() && s[j] >= '0' && s[j] <= '9' && j - i < 15)
        value = value * 10 + (s[j++] - '0');
    // Fails when there is no digit or when a non-delimiter follows the digits, as in "12.5" or
    // "12R", or after a sixteenth digit. For "12 0 R" at 0 the result is 12, with end at 2.
    if (j == i || (j < s.size() && !isDelimiter(s[j])))
        return std::nullopt;
    *end = j;
    return value;
}

// The dictionary "<< … >>" that starts at i (nested dictionaries included); end is set after it.
std::optional<QByteArray> readDictionary(const QByteArray &s, qsizetype i, qsizetype *end)
{
    // i must not lie past the end of s.
    if (!s.sliced(i).startsWith("<<"))
        return std::nullopt;
    // The first "<<" at i raises depth to 1, and only the ">>" that brings it back to 0 closes the
    // dictionary. Brackets inside strings are counted too.
    int depth = 0;
    for (qsizetype j = i; j + 1 < s.size(); ++j) {
        if (s[j] == '<' && s[j + 1] == '<') {
            ++depth;
            ++j;
        } else if (s[j] == '>' && s[j + 1] == '>') {
            ++j;
            if (--depth == 0) {
                *end = j + 1;
                // The text between the outer brackets. For "<< /A 1 >>" at 0 the closing ">>" is
                // at 8, end becomes 10, and the slice is " /A 1 " from 2, six bytes long.
                return s.sliced(i + 2, j - 1 - (i + 2));
            }
        }
    }
    // No closing ">>" before the end of s.
    return std::nullopt;
}

// Ordered by number and then generation, so it can key a std::map.
struct ObjectRef {
    qint64 number = 0;
    qint64 generation = 0;
    friend bool operator<(const ObjectRef &a, const ObjectRef &b)
    {
        return std::pair(a.number, a.generation) < std::pair(b.number, b.generation);
    }
};

// The /BaseFont of the dictionary that holds position at, without a subset tag ("ABCDEF+").
QByteArray baseFontAround(const QByteArray &pdf, qsizetype at)
{
    // The /BaseFont must come after the last " obj" before at, so that it lies in the same object
    // as the reference and not in an earlier one.
    const qsizetype object = pdf.lastIndexOf(" obj", at);
    const qsizetype key = pdf.lastIndexOf("/BaseFont", at);
    if (key < 0 || key < object)
        return {};
    // 9 is the length of "/BaseFont".
    qsizetype i = skipSpace(pdf, key + 9);
    if (i >= pdf.size() || pdf[i] != '/')
        return {};
    const qsizetype start = ++i;
    while (i < pdf.size() && !isDelimiter(pdf[i]))
        ++i;
    QByteArray name = pdf.sliced(start, i - start);
    // A subset tag is six letters and '+': "ABCDEF+NotoSans" becomes "NotoSans". A name of seven
    // bytes or fewer is kept whole.
    if (name.size() > 7 && name[6] == '+')
        name.remove(0, 7);
    return name;
}

struct ToUnicodeRef {
    ObjectRef object;
    QByteArray fontName;
};

// Each object a "/ToUnicode N G R" names, once, with the font that names it first.
QList<ToUnicodeRef> toUnicodeObjects(const QByteArray &pdf)
{
    static const QByteArray key = "/ToUnicode";
    // References already taken, so an object named by several fonts is read only once.
    std::map<ObjectRef, bool> seen;
    QList<ToUnicodeRef> out;
    for (qsizetype at = pdf.indexOf(key); at >= 0; at = pdf.indexOf(key, at + key.size())) {
        qsizetype i = skipSpace(pdf, at + key.size());
        qsizetype end = 0;
        const std::optional<qint64> number = readNumber(pdf, i, &end);
        // Anything other than "N G R" after the key, such as a direct stream, is skipped.
        if (!number)
            continue;
        i = skipSpace(pdf, end);
        const std::optional<qint64> generation = readNumber(pdf, i, &end);
        if (!generation)
            continue;
        i = skipSpace(pdf, end);
        if (i >= pdf.size() || pdf[i] != 'R')
            continue;
        const ObjectRef ref{*number, *generation};
        // emplace gives false for a reference already seen.
        if (!seen.emplace(ref, true).second)
            continue;
        out.append({ref, baseFontAround(pdf, at)});
    }
    return out;
}

// The data of an unfiltered stream object, in its newest version (the last in the file).
struct StreamObject {
    QByteArray dictionary;
    QByteArray data;
};

std::optional<StreamObject> readStream(const QByteArray &pdf, const ObjectRef &ref)
{
    // The object header "N G obj", as it is searched for.
    const QByteArray head = QByteArray::number(ref.number) + ' ' + QByteArray::number(ref.generation) + " obj";
    qsizetype at = pdf.size();
    for (;;) {
        // Searches backwards from the end, so the last definition, which is the newest after
        // incremental updates, is found first. at - 1 moves past each rejected hit.
        at = at > 0 ? pdf.lastIndexOf(head, at - 1) : -1;
        if (at < 0)
            return std::nullopt;
        // The header must start a line and be followed by a delimiter, so "12 0 obj" does not
        // match inside "112 0 obj". A header that does not start a line is never found.
        const bool startsLine = at == 0 || pdf[at - 1] == '\n' || pdf[at - 1] == '\r';
        const qsizetype after = at + head.size();
        if (startsLine && (after >= pdf.size() || isDelimiter(pdf[after])))
            break;
    }
    qsizetype i = skipSpace(pdf, at + head.size());
    qsizetype end = 0;
    const std::optional<QByteArray> dictionary = readDictionary(pdf, i, &end);
    // The data is taken as it stands, so any filtered (compressed) stream is refused.
    if (!dictionary || dictionary->contains("/Filter") || dictionary->contains("/DecodeParms"))
        return std::nullopt;
    // 7 is the length of "/Length".
    const qsizetype lengthKey = dictionary->indexOf("/Length");
    if (lengthKey < 0)
        return std::nullopt;
    qsizetype lengthEnd = 0;
    const std::optional<qint64> length = readNumber(*dictionary, skipSpace(*dictionary, lengthKey + 7), &lengthEnd);
    // A length given as a reference to another object ("/Length 12 0 R") is not followed.
    if (!length || skipSpace(*dictionary, lengthEnd) < dictionary->size())
        return std::nullopt;
    i = skipSpace(pdf, end);
    if (!pdf.sliced(i).startsWith("stream"))
        return std::nullopt;
    // 6 is the length of "stream". The end of line after it must be CRLF or LF. A lone CR is
    // refused.
    i += 6;
    if (pdf.sliced(i).startsWith("\r\n"))
        i += 2;
    else if (i < pdf.size() && pdf[i] == '\n')
        i += 1;
    else
        return std::nullopt;
    // Compared against the bytes that remain, so a length too large for the file fails without
    // overflowing.
    if (*length > pdf.size() - i)
        return std::nullopt;
    const qsizetype dataEnd = i + qsizetype(*length);
    // The data must be followed by "endstream" after optional whitespace, which checks that
    // /Length is right.
    if (!pdf.sliced(skipSpace(pdf, dataEnd)).startsWith("endstream"))
        return std::nullopt;
    return StreamObject{*dictionary, pdf.sliced(i, qsizetype(*length))};
}

// A CMap's bfchar and bfrange sections as glyph code → UTF-16 text, with what comes before and
// after them kept as written.
struct CMap {
    // Everything before the line of the first bfchar or bfrange section, codespace ranges
    // included.
    QByteArray head;
    std::map<quint32, QString> map;
    // Everything after the last endbfchar or endbfrange.
    QByteArray tail;
};

struct Token {
    enum Kind { Hex, Word, Open, Close } kind;
    QByteArray text; // the hex digits, or the word
};

// Only hex strings, brackets, comments and bare words are accepted. A '(' string, a name starting
// with '/' or a stray '>' gives j == i below, and the whole text fails.
std::optional<QList<Token>> tokens(const QByteArray &s)
{
    QList<Token> out;
    for (qsizetype i = skipSpace(s, 0); i < s.size(); i = skipSpace(s, i)) {
        const char c = s[i];
        if (c == '<') {
            const qsizetype close = s.indexOf('>', i + 1);
            if (close < 0)
                return std::nullopt;
            QByteArray hex;
            for (qsizetype j = i + 1; j < close; ++j) {
                // Whitespace inside a hex string is skipped.
                if (isSpace(s[j]))
                    continue;
                if (!std::isxdigit(static_cast<unsigned char>(s[j])))
                    return std::nullopt;
                hex += s[j];
            }
            out.append(Token{Token::Hex, hex});
            i = close + 1;
        } else if (c == '[' || c == ']') {
            out.append(Token{c == '[' ? Token::Open : Token::Close, {}});
            ++i;
        } else if (c == '%') {
            const qsizetype eol = s.indexOf('\n', i);
            // A comment runs to the next LF, or to the end of the text.
            i = eol < 0 ? s.size() : eol + 1;
        } else {
            qsizetype j = i;
            while (j < s.size() && !isDelimiter(s[j]))
                ++j;
            if (j == i)
                return std::nullopt;
            out.append(Token{Token::Word, s.sliced(i, j - i)});
            i = j;
        }
    }
    return out;
}

std::optional<quint32> hexCode(const Token &t)
{
    // At most eight digits, so the code fits in 32 bits and toUInt cannot overflow.
    if (t.kind != Token::Hex || t.text.isEmpty() || t.text.size() > 8)
        return std::nullopt;
    bool ok = false;
    const quint32 v = t.text.toUInt(&ok, 16);
    return ok ? std::optional(v) : std::nullopt;
}

std::optional<QString> hexText(const Token &t)
{
    // Each group of four digits is one UTF-16 unit: "00410042" gives "AB". A surrogate pair stays
    // as its two units.
    if (t.kind != Token::Hex || t.text.isEmpty() || t.text.size() % 4 != 0)
        return std::nullopt;
    QString out;
    for (qsizetype i = 0; i < t.text.size(); i += 4)
        out += QChar(char16_t(t.text.sliced(i, 4).toUShort(nullptr, 16)));
    return out;
}

// Where the line holding position i starts.
qsizetype lineStart(const QByteArray &s, qsizetype i)
{
    while (i > 0 && s[i - 1] != '\n' && s[i - 1] != '\r')
        --i;
    return i;
}

std::optional<CMap> parseCMap(const QByteArray &data)
{
    const qsizetype firstChar = data.indexOf("beginbfchar");
    const qsizetype firstRange = data.indexOf("beginbfrange");
    if (firstChar < 0 && firstRange < 0)
        return std::nullopt;
    // The parsed text starts at the beginning of the line of the earliest begin keyword, so the
    // count written before that keyword is included.
    const qsizetype first = lineStart(data, firstChar < 0    ? firstRange
                                            : firstRange < 0 ? firstChar
                                                             : std::min(firstChar, firstRange));
    const qsizetype lastChar = data.lastIndexOf("endbfchar");
    const qsizetype lastRange = data.lastIndexOf("endbfrange");
    // 9 and 10 are the lengths of "endbfchar" and "endbfrange". last lies just past whichever of
    // the two ends later.
    const qsizetype last = std::max(lastChar < 0 ? -1 : lastChar + 9, lastRange < 0 ? -1 : lastRange + 10);
    // Fails when the end keywords are missing or all come before the first begin keyword.
    if (last <= first)
        return std::nullopt;
    CMap cmap;
    cmap.head = data.first(first);
    cmap.tail = data.sliced(last);
    const std::optional<QList<Token>> list = tokens(data.sliced(first, last - first));
    if (!list)
        return std::nullopt;
    const QList<Token> &t = *list;
    qsizetype i = 0;
    // Each section is a count and its begin keyword. The count is not checked against the number
    // of entries.
    while (i < t.size()) {
        // "N beginbfchar" or "N beginbfrange"; nothing else may stand between the sections.
        if (i + 1 >= t.size() || t[i].kind != Token::Word || t[i + 1].kind != Token::Word)
            return std::nullopt;
        const QByteArray section = t[i + 1].text;
        i += 2;
        if (section == "beginbfchar") {
            while (i < t.size() && !(t[i].kind == Token::Word && t[i].text == "endbfchar")) {
                if (i + 1 >= t.size())
                    return std::nullopt;
                const std::optional<quint32> code = hexCode(t[i]);
                const std::optional<QString> text = hexText(t[i + 1]);
                if (!code || !text)
                    return std::nullopt;
                // A later entry for the same code replaces an earlier one.
                cmap.map[*code] = *text;
                i += 2;
            }
        } else if (section == "beginbfrange") {
            while (i < t.size() && !(t[i].kind == Token::Word && t[i].text == "endbfrange")) {
                if (i + 2 >= t.size())
                    return std::nullopt;
                const std::optional<quint32> low = hexCode(t[i]);
                const std::optional<quint32> high = hexCode(t[i + 1]);
                // A range may not run backwards and may span at most 65536 codes, which bounds the
                // expansion below.
                if (!low || !high || *high < *low || *high - *low > 0xFFFF)
                    return std::nullopt;
                if (t[i + 2].kind == Token::Open) {
                    i += 3;
                    // Array form: one text per code, starting at low. More texts than the range
                    // holds fails. Fewer are accepted.
                    for (quint32 code = *low; i < t.size() && t[i].kind != Token::Close; ++code, ++i) {
                        const std::optional<QString> text = hexText(t[i]);
                        if (!text || code > *high)
                            return std::nullopt;
                        cmap.map[code] = *text;
                    }
                    if (i >= t.size())
                        return std::nullopt;
                    ++i; // ]
                } else {
                    const std::optional<QString> text = hexText(t[i + 2]);
                    if (!text)
                        return std::nullopt;
                    // The last UTF-16 unit counts up through the range.
                    for (quint32 code = *low; code <= *high; ++code) {
                        QString s = *text;
                        // hexText never returns an empty string, so back() exists. From <0010>
                        // <0012> <0041>, 0x10 maps to "A", 0x11 to "B" and 0x12 to "C". The unit
                        // wraps within 16 bits.
                        s.back() = QChar(char16_t(s.back().unicode() + (code - *low)));
                        cmap.map[code] = s;
                    }
                    i += 3;
                }
            }
        } else {
            return std::nullopt;
        }
        if (i >= t.size())
            return std::nullopt; // a section without its end
        // Steps over the end keyword that stopped the inner loop.
        ++i;
    }
    return cmap;
}

QByteArray hex(quint32 value, int digits)
{
    // Upper-case hex, padded on the left with zeros: hex(0x2F2D, 4) is "2F2D". A wider value is
    // not cut to size.
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

QByteArray writeCMap(const CMap &cmap)
{
    // head and tail are kept as written, and every mapping is written back as bfchar entries, with
    // no ranges.
    QByteArray out = cmap.head;
    // A bfchar section holds at most 100 entries.
    auto it = cmap.map.cbegin();
    while (it != cmap.map.cend()) {
        QByteArray section;
        int n = 0;
        // 250 mappings make three sections, of 100, 100 and 50 entries. Each code is written with
        // at least four digits.
        for (; it != cmap.map.cend() && n < 100; ++it, ++n) {
            section += '<' + hex(it->first, 4) + "> <";
            for (QChar c : it->second)
                section += hex(c.unicode(), 4);
            section += ">\n";
        }
        out += QByteArray::number(n) + " beginbfchar\n" + section + "endbfchar\n";
    }
    return out + cmap.tail;
}

// The single character text stands for, if it is one.
std::optional<char32_t> singleCharacter(const QString &text)
{
    // toUcs4 joins a surrogate pair, so a character beyond U+FFFF counts as one.
    const QList<uint> ucs4 = text.toUcs4();
    return ucs4.size() == 1 ? std::optional<char32_t>(ucs4.first()) : std::nullopt;
}

QString textOf(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

QSet<char32_t> toUnicodeCharacters(const QByteArray &pdf)
{
    QSet<char32_t> out;
    for (const ToUnicodeRef &ref : toUnicodeObjects(pdf)) {
        const std::optional<StreamObject> stream = readStream(pdf, ref.object);
        // A CMap that cannot be read or parsed adds nothing.
        const std::optional<CMap> cmap = stream ? parseCMap(stream->data) : std::nullopt;
        if (!cmap)
            continue;
        for (const auto &[code, text] : cmap->map) {
            for (uint c : text.toUcs4())
                out.insert(c);
        }
    }
    return out;
}

QByteArray replaceToUnicode(const QByteArray &pdf, const QHash<char32_t, char32_t> &replace)
{
    // Nothing to replace, so the file is not scanned.
    if (replace.isEmpty())
        return pdf;
    return editToUnicode(pdf, [&replace](const QByteArray &, ToUnicodeMap &map) {
        bool any = false;
        for (auto &[code, text] : map) {
            const std::optional<char32_t> c = singleCharacter(text);
            // Only a mapping to exactly one character is replaced. A replacement by the same
            // character is not a change, so it cannot cause a rewrite on its own.
            if (c && replace.contains(*c) && replace.value(*c) != *c) {
                text = textOf(replace.value(*c));
                any = true;
            }
        }
        return any;
    });
}

QByteArray editToUnicode(const QByteArray &pdf,
                         const std::function<bool(const QByteArray &fontName, ToUnicodeMap &map)> &edit)
{
    // The classic cross-reference table of the last revision, which the update points back to.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return pdf;
    qsizetype end = 0;
    // The number after startxref is the offset of the last cross-reference section. It must point
    // at a classic "xref" table, not at a cross-reference stream.
    const std::optional<qint64> previous = readNumber(pdf, skipSpace(pdf, startxref + 9), &end);
    const qsizetype trailerAt = pdf.lastIndexOf("trailer", startxref);
    if (!previous || trailerAt < 0 || *previous >= pdf.size() || !pdf.sliced(*previous).startsWith("xref"))
        return pdf;
    // The trailer is reused below, so it must hold /Root and /Size.
    std::optional<QByteArray> trailer = readDictionary(pdf, skipSpace(pdf, trailerAt + 7), &end);
    if (!trailer || !trailer->contains("/Root") || !trailer->contains("/Size"))
        return pdf;

    // Keyed by reference, so the cross-reference entries come out in ascending object order.
    std::map<ObjectRef, QByteArray> changed;
    for (const ToUnicodeRef &ref : toUnicodeObjects(pdf)) {
        const std::optional<StreamObject> stream = readStream(pdf, ref.object);
        std::optional<CMap> cmap = stream ? parseCMap(stream->data) : std::nullopt;
        // parseCMap refuses a CMap it cannot read in full, so edit only sees whole maps.
        if (cmap && edit(ref.fontName, cmap->map))
            changed[ref.object] = writeCMap(*cmap);
    }
    if (changed.empty())
        return pdf;

    QByteArray out = pdf;
    // Each appended object header must start a line, which readStream needs to find it on a later
    // read.
    if (!out.endsWith('\n') && !out.endsWith('\r'))
        out += '\n';
    QByteArray xref = "xref\n";
    for (const auto &[ref, data] : changed) {
        // A one-entry subsection, "N 1", then the ten-digit offset where the object is about to
        // start and the five-digit generation. Object 12 0 appended at byte 5000 gives "12 1" and
        // "0000005000 00000 n ".
        xref += QByteArray::number(ref.number) + " 1\n" + QByteArray::number(out.size()).rightJustified(10, '0') + ' '
                + QByteArray::number(ref.generation).rightJustified(5, '0') + " n \n";
        // Unfiltered with a direct /Length, so readStream can read the new CMap again.
        out += QByteArray::number(ref.number) + ' ' + QByteArray::number(ref.generation) + " obj\n<< /Length "
               + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    }
    // The trailer carries over (/Size, /Root, /Info, /ID) and points to the table it updates.
    for (qsizetype at = trailer->indexOf("/Prev"); at >= 0; at = trailer->indexOf("/Prev")) {
        qsizetype after = 0;
        if (!readNumber(*trailer, skipSpace(*trailer, at + 5), &after))
            return pdf;
        trailer->remove(at, after - at);
    }
    const qsizetype xrefAt = out.size();
    // /Prev points to the table the update builds on, and startxref to the new table appended
    // here.
    out += xref + "trailer\n<<" + *trailer + "/Prev " + QByteArray::number(*previous) + "\n>>\nstartxref\n"
           + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

} // namespace printing
