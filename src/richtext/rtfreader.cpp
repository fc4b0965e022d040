// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/rtf.h"
#include "richtext/richtext.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace richtext::rtf {
namespace {

// Deeper nesting than this comes only from broken or hostile files; further groups are still
// balanced but share the innermost state, so the text in them is kept.
constexpr std::size_t kMaxDepth = 512;
// Twips-valued parameters beyond this are nonsense and would make Qt's layout misbehave.
constexpr int kMaxTwips = 200000;
// Windows' pseudo code page of the Symbol charset: its bytes are glyph indexes, shown as Latin-1.
constexpr int kSymbolCodePage = 42;
// Pictures larger than this many pixels are refused rather than decoded.
constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;

// Shown where a picture cannot be decoded (metafiles, unknown formats, damaged data).
const QString &picturePlaceholder()
{
    static const QString text = QStringLiteral("[图片]");
    return text;
}

enum class Kw : quint8 {
    Unknown,
    // Destinations and containers.
    SkipDest, FontTable, ColorTable, Pict, PnText, Pn, Upr, Ud, ReadAsText, NestTableProps,
    EmbeddedName, EmbeddedData,
    // Document.
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U, Bin,
    // Font and colour tables.
    F, FCharset, Cpg, Red, Green, Blue,
    // Character formatting.
    Plain, Fs, B, I, Ul, UlNone, Strike, Cf, Bg, Up, Dn, Super, Sub, NoSuperSub, Protect, Hidden,
    // Paragraphs.
    Par, Pard, Page, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, InTbl, Cell, Row, Ls, Ilvl,
    // Old-style numbering.
    PnLvl, PnLvlBlt, PnLvlBody, PnLvlCont,
    // Pictures.
    PngBlip, JpegBlip, DiBitmap, WBitmap, OtherBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX,
    PicScaleY, PicBpp, PicWBpl,
    // A word that stands for one character (\tab, \emdash, ...).
    Char,
};

struct KwInfo {
    Kw kw = Kw::Unknown;
    char16_t ch = 0;
};

const std::unordered_map<std::string_view, KwInfo> &keywords()
{
    static const std::unordered_map<std::string_view, KwInfo> table = [] {
        std::unordered_map<std::string_view, KwInfo> t;
        // Destinations whose text is not part of the body.
        for (std::string_view w :
             {"stylesheet", "info", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator",
              "pgdsctbl", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore",
              "fldinst", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
              "footerf", "footnote", "annotation", "atnid", "atnauthor", "atrfstart", "atrfend",
              "bkmkstart", "bkmkend", "comment", "author", "operator", "title", "subject", "keywords",
              "doccomm", "company", "category", "manager", "hlinkbase", "buptim", "creatim", "printim",
              "revtim", "template", "objdata", "objclass", "objname", "xe", "tc", "txe", "rxe", "ftnsep",
              "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "pntxta", "pntxtb", "pnseclvl", "falt",
              "panose", "fchars", "lchars", "expandedcolortbl", "listpicture", "filetbl", "docvar",
              "userprops", "private", "nonshppict", "nonesttables", "blipuid",
              "picprop", "fontemb", "fontfile", "mmathPr", "wgrffmtfilter", "defchp", "defpap"})
            t[w] = {Kw::SkipDest};
        // Groups read like body text (also when starred, which would otherwise skip them).
        for (std::string_view w : {"shppict", "field", "fldrslt", "shprslt", "result"})
            t[w] = {Kw::ReadAsText};
        t["fonttbl"] = {Kw::FontTable};
        t["colortbl"] = {Kw::ColorTable};
        t["pict"] = {Kw::Pict};
        // An embedded file rides in its icon's picture, in destinations other readers skip.
        t["quilletobjname"] = {Kw::EmbeddedName};
        t["quilletobjdata"] = {Kw::EmbeddedData};
        t["pntext"] = {Kw::PnText};
        t["listtext"] = {Kw::PnText};
        t["pn"] = {Kw::Pn};
        t["nesttableprops"] = {Kw::NestTableProps};
        t["upr"] = {Kw::Upr};
        t["ud"] = {Kw::Ud};

        t["ansi"] = {Kw::Ansi};
        t["mac"] = {Kw::Mac};
        t["pc"] = {Kw::Pc};
        t["pca"] = {Kw::Pca};
        t["ansicpg"] = {Kw::AnsiCpg};
        t["deff"] = {Kw::Deff};
        t["uc"] = {Kw::Uc};
        t["u"] = {Kw::U};
        t["bin"] = {Kw::Bin};

        t["f"] = {Kw::F};
        t["fcharset"] = {Kw::FCharset};
        t["cpg"] = {Kw::Cpg};
        t["red"] = {Kw::Red};
        t["green"] = {Kw::Green};
        t["blue"] = {Kw::Blue};

        t["plain"] = {Kw::Plain};
        t["fs"] = {Kw::Fs};
        t["b"] = {Kw::B};
        t["i"] = {Kw::I};
        for (std::string_view w :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
              "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t[w] = {Kw::Ul};
        t["ulnone"] = {Kw::UlNone};
        t["strike"] = {Kw::Strike};
        t["striked"] = {Kw::Strike};
        t["cf"] = {Kw::Cf};
        t["cb"] = {Kw::Bg};
        t["highlight"] = {Kw::Bg};
        t["chcbpat"] = {Kw::Bg};
        t["up"] = {Kw::Up};
        t["dn"] = {Kw::Dn};
        t["super"] = {Kw::Super};
        t["sub"] = {Kw::Sub};
        t["nosupersub"] = {Kw::NoSuperSub};
        t["protect"] = {Kw::Protect};
        t["v"] = {Kw::Hidden};

        t["par"] = {Kw::Par};
        t["pard"] = {Kw::Pard};
        t["page"] = {Kw::Page};
        t["sect"] = {Kw::Page};
        t["ql"] = {Kw::Ql};
        t["qc"] = {Kw::Qc};
        t["qr"] = {Kw::Qr};
        t["qj"] = {Kw::Qj};
        t["qd"] = {Kw::Qj};
        t["li"] = {Kw::Li};
        t["ri"] = {Kw::Ri};
        t["fi"] = {Kw::Fi};
        t["sb"] = {Kw::Sb};
        t["sa"] = {Kw::Sa};
        t["sl"] = {Kw::Sl};
        t["slmult"] = {Kw::SlMult};
        t["intbl"] = {Kw::InTbl};
        t["cell"] = {Kw::Cell};
        t["nestcell"] = {Kw::Cell};
        t["row"] = {Kw::Row};
        t["nestrow"] = {Kw::Row};
        t["ls"] = {Kw::Ls};
        t["ilvl"] = {Kw::Ilvl};

        t["pnlvl"] = {Kw::PnLvl};
        t["pnlvlblt"] = {Kw::PnLvlBlt};
        t["pnlvlbody"] = {Kw::PnLvlBody};
        t["pnlvlcont"] = {Kw::PnLvlCont};

        t["pngblip"] = {Kw::PngBlip};
        t["jpegblip"] = {Kw::JpegBlip};
        t["dibitmap"] = {Kw::DiBitmap};
        t["wbitmap"] = {Kw::WBitmap};
        for (std::string_view w : {"wmetafile", "emfblip", "macpict", "pmmetafile"})
            t[w] = {Kw::OtherBlip};
        t["picw"] = {Kw::PicW};
        t["pich"] = {Kw::PicH};
        t["picwgoal"] = {Kw::PicWGoal};
        t["pichgoal"] = {Kw::PicHGoal};
        t["picscalex"] = {Kw::PicScaleX};
        t["picscaley"] = {Kw::PicScaleY};
        t["picbpp"] = {Kw::PicBpp};
        t["picwbpl"] = {Kw::PicWBpl};

        t["line"] = {Kw::Char, QChar::LineSeparator};
        t["tab"] = {Kw::Char, u'\t'};
        t["emdash"] = {Kw::Char, u'\u2014'};
        t["endash"] = {Kw::Char, u'\u2013'};
        t["emspace"] = {Kw::Char, u'\u2003'};
        t["enspace"] = {Kw::Char, u'\u2002'};
        t["qmspace"] = {Kw::Char, u'\u2005'};
        t["bullet"] = {Kw::Char, u'\u2022'};
        t["lquote"] = {Kw::Char, u'\u2018'};
        t["rquote"] = {Kw::Char, u'\u2019'};
        t["ldblquote"] = {Kw::Char, u'\u201c'};
        t["rdblquote"] = {Kw::Char, u'\u201d'};
        t["zwj"] = {Kw::Char, u'\u200d'};
        t["zwnj"] = {Kw::Char, u'\u200c'};
        t["ltrmark"] = {Kw::Char, u'\u200e'};
        t["rtlmark"] = {Kw::Char, u'\u200f'};
        return t;
    }();
    return table;
}

KwInfo lookup(std::string_view word)
{
    const auto &table = keywords();
    const auto it = table.find(word);
    return it == table.end() ? KwInfo{} : it->second;
}

// The code page text in a font of this charset is written in; -1 means the document's.
int charsetCodePage(int charset)
{
    switch (charset) {
    case 2: return kSymbolCodePage;
    case 77: return 10000;
    case 78: case 128: return 932;
    case 79: case 129: return 949;
    case 80: case 134: return 936;
    case 81: case 136: return 950;
    case 130: return 1361;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return -1;
    }
}

// Converts bytes of a Windows code page to text, one cached converter per code page.
class CodePages {
public:
    QString decode(QByteArrayView bytes, int codePage)
    {
        QStringDecoder *decoder = find(codePage);
        if (!decoder)
            return QString::fromLatin1(bytes);
        QString text = decoder->decode(bytes);
        // A trailing lone lead byte must not pair with the next, unrelated run.
        decoder->resetState();
        return text;
    }

private:
    QStringDecoder *find(int codePage)
    {
        const auto it = m_decoders.find(codePage);
        if (it != m_decoders.end())
            return it->second.get();
        std::unique_ptr<QStringDecoder> decoder;
        for (const QByteArray &name : names(codePage)) {
            decoder = std::make_unique<QStringDecoder>(name.constData(), QStringDecoder::Flag::Stateless);
            if (decoder->isValid())
                break;
            decoder.reset();
        }
        return m_decoders.emplace(codePage, std::move(decoder)).first->second.get();
    }

    static QList<QByteArray> names(int codePage)
    {
        switch (codePage) {
        case kSymbolCodePage:
        case 28591: return {};
        // GB18030 reads every GBK pair and also the four-byte sequences newer writers emit.
        case 936:
        case 54936: return {"GB18030", "GBK"};
        case 950: return {"windows-950", "Big5"};
        case 932: return {"windows-31j", "Shift_JIS"};
        case 949: return {"windows-949", "EUC-KR"};
        case 1361: return {"johab"};
        case 10000: return {"macintosh"};
        case 437: return {"IBM437"};
        case 850: return {"IBM850"};
        case 65001: return {"UTF-8"};
        default: break;
        }
        if (codePage <= 0 || codePage > 99999)
            return {};
        const QByteArray n = QByteArray::number(codePage);
        return {"windows-" + n, "cp" + n, "ibm-" + n};
    }

    std::unordered_map<int, std::unique_ptr<QStringDecoder>> m_decoders;
};

enum class Dest : quint8 {
    Text,       // body text
    Skip,       // ignored, with all its subgroups
    FontTable,
    ColorTable,
    Pict,
    EmbeddedName, // hex of an embedded file's name (UTF-8), inside a picture
    EmbeddedData, // hex of an embedded file's bytes, inside a picture
    Pn,         // old-style numbering description of the paragraph
    ListMarker, // \pntext / \listtext: the bullet as text, which the list itself draws
};

struct CharState {
    int font = -1; // -1: \deff
    int halfPoints = 24;
    int fg = 0;
    int bg = 0;
    int raise = 0; // \up (positive) or \dn (negative), half-points
    quint8 script = 0; // 1 superscript, 2 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool protect = false;
    bool hidden = false;
    bool operator==(const CharState &) const = default;
};

struct ParaState {
    int align = 0; // 0 left, 1 centre, 2 right, 3 justified
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool slMult = false;
    bool inTable = false;
    int pnLevel = -1; // from \pn: -1 not numbered
    int ls = 0;
    int ilvl = 0;
};

struct Group {
    Dest dest = Dest::Text;
    CharState chr;
    ParaState para;
    int uc = 1;
    bool nestProps = false; // \nesttableprops: skipped, but its \nestrow ends a row of a nested table
    bool upr = false;      // an \upr group: of its subgroups only the \ud one is read
    bool uprChild = false; // a subgroup of \upr, skipped unless it turns out to be \ud
    Dest uprDest = Dest::Text;
};

struct FontEntry {
    QString name;
    int codePage = -1;
};

struct Picture {
    Kw kind = Kw::Unknown;
    QByteArray data;
    int nibble = -1;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100, bpp = 0, wbpl = 0;
    bool embedded = false;
    QByteArray embeddedName; // UTF-8
    QByteArray embeddedData;
    int embeddedNibble = -1;
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

quint32 le32(const QByteArray &b, qsizetype at)
{
    if (at + 4 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
}

quint16 le16(const QByteArray &b, qsizetype at)
{
    if (at + 2 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | (p[1] << 8));
}

QImage loadImage(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels)
        return {};
    return reader.read();
}

// A \dibitmap holds a BMP file without its 14-byte file header; Qt reads it once that is put back.
QImage loadDib(const QByteArray &dib)
{
    const quint32 headerSize = le32(dib, 0);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    quint32 paletteEntries = 0;
    quint32 entrySize = 4;
    quint32 masks = 0;
    if (headerSize == 12) {
        const quint16 bits = le16(dib, 10);
        paletteEntries = bits <= 8 ? 1u << bits : 0;
        entrySize = 3;
    } else {
        const quint16 bits = le16(dib, 14);
        const quint32 compression = le32(dib, 16);
        paletteEntries = le32(dib, 32);
        if (paletteEntries == 0 && bits <= 8)
            paletteEntries = 1u << bits;
        if (headerSize == 40 && compression == 3)
            masks = 12;
        else if (headerSize == 40 && compression == 6)
            masks = 16;
    }
    paletteEntries = std::min<quint32>(paletteEntries, 256);
    const quint32 offset = 14 + headerSize + masks + paletteEntries * entrySize;
    QByteArray bmp("BM");
    const quint32 fileSize = quint32(14 + dib.size());
    for (quint32 v : {fileSize, 0u, offset})
        for (int i = 0; i < 4; ++i)
            bmp.append(char((v >> (8 * i)) & 0xff));
    bmp.append(dib);
    return loadImage(bmp, "BMP");
}

// A \wbitmap is raw device-dependent rows, top to bottom; only the depths still met in files are read.
QImage loadWBitmap(const Picture &p)
{
    const int w = p.picw, h = p.pich;
    if (w <= 0 || h <= 0 || qint64(w) * h > kMaxPicturePixels)
        return {};
    const int bpp = p.bpp > 0 ? p.bpp : 1;
    const qint64 minStride = (qint64(w) * bpp + 7) / 8;
    const qint64 stride = p.wbpl > 0 ? p.wbpl : (minStride + 1) / 2 * 2;
    if (stride < minStride || stride * h > p.data.size())
        return {};
    QImage image;
    if (bpp == 1) {
        image = QImage(w, h, QImage::Format_Mono);
        if (image.isNull())
            return {};
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    } else if (bpp == 24 || bpp == 32) {
        image = QImage(w, h, QImage::Format_RGB32);
    } else {
        return {};
    }
    if (image.isNull())
        return {};
    for (int y = 0; y < h; ++y) {
        const auto *src = reinterpret_cast<const uchar *>(p.data.constData() + y * stride);
        if (bpp == 1) {
            std::copy_n(src, minStride, image.scanLine(y));
            continue;
        }
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        const int step = bpp / 8;
        for (int x = 0; x < w; ++x)
            dst[x] = qRgb(src[x * step + 2], src[x * step + 1], src[x * step]);
    }
    return image;
}

class Reader {
public:
    Reader(QByteArrayView data, QTextDocument &doc) : m_data(data), m_doc(doc), m_cursor(&doc) {}

    void run(qsizetype start);

private:
    Group &top() { return m_stack.back(); }

    // Lexing.
    void control();
    void controlWord(std::string_view word, bool hasParam, int param);
    void controlSymbol(char c);
    void plainBytes(QByteArrayView bytes);
    void textByte(char byte);
    bool consumeSkip();
    void openGroup();
    void closeGroup();

    // Dispatch by destination.
    void textWord(const KwInfo &info, bool hasParam, int param);
    void fontWord(Kw kw, int param);
    void pictWord(Kw kw, bool hasParam, int param);

    // Text.
    int codePage() const;
    void flushBytes();
    void unicodeChar(int code);
    void emitText(QStringView text);
    void deliver(QStringView text);
    void flushRun();
    QTextCharFormat charFormat(const CharState &c) const;

    // Paragraphs.
    void materializeBreak();
    void paragraphEnd();
    void applyParagraph(const ParaState &para);
    void cellEnd();
    void rowEnd();

    // Tables and pictures.
    void commitFont();
    void startFont(int number);
    void commitColour();
    void finishPicture();

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    QTextDocument &m_doc;
    QTextCursor m_cursor;
    CodePages m_codePages;

    std::vector<Group> m_stack;
    std::size_t m_overflow = 0; // groups opened past kMaxDepth, still to be closed
    ParaState m_finalPara;      // the root group's paragraph state when it closed
    int m_skip = 0;             // fallback characters after \uN still to be dropped
    bool m_starNext = false;    // \* seen: the next word names an ignorable destination
    char16_t m_highSurrogate = 0;

    int m_docCodePage = 1252;
    int m_deff = 0;
    std::unordered_map<int, FontEntry> m_fonts;
    std::vector<QColor> m_colours;

    QByteArray m_bytes; // text bytes still to be decoded in the current code page
    bool m_bytesHigh = false;

    QString m_run; // decoded text waiting to be inserted with m_runState
    CharState m_runState;
    bool m_pendingBreak = false; // a paragraph was ended; its successor is created on demand
    bool m_blockHasContent = false;
    bool m_paraHasMarker = false; // \pntext or \listtext seen in this paragraph
    int m_pendingCells = 0;       // cell separators waiting for more text in the row
    bool m_prevItem = false;
    std::array<QTextList *, 9> m_lists{};

    // Font table entry being read.
    int m_fontNumber = -1;
    int m_fontCharset = -1;
    int m_fontCpg = 0;
    QString m_fontName;

    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;

    Picture m_pict;
    std::size_t m_pictDepth = 0;
};

void Reader::run(qsizetype start)
{
    m_pos = start;
    m_cursor.beginEditBlock();
    const char *d = m_data.data();
    const qsizetype n = m_data.size();
    bool rootClosed = false;
    while (m_pos < n && !rootClosed) {
        const char c = d[m_pos];
        if (c == '{') {
            ++m_pos;
            openGroup();
        } else if (c == '}') {
            ++m_pos;
            closeGroup();
            rootClosed = m_stack.empty();
        } else if (c == '\\') {
            ++m_pos;
            control();
        } else {
            const qsizetype begin = m_pos;
            while (m_pos < n && d[m_pos] != '{' && d[m_pos] != '}' && d[m_pos] != '\\')
                ++m_pos;
            plainBytes(m_data.sliced(begin, m_pos - begin));
        }
    }
    // A truncated file ends as if its groups were closed, so pending tables and pictures still count.
    while (!m_stack.empty())
        closeGroup();
    m_highSurrogate = 0;
    flushRun();
    if (!m_pendingBreak)
        applyParagraph(m_finalPara);
    m_cursor.endEditBlock();
}

void Reader::control()
{
    const char *d = m_data.data();
    const qsizetype n = m_data.size();
    if (m_pos >= n)
        return;
    if (!isLetter(d[m_pos])) {
        controlSymbol(d[m_pos++]);
        return;
    }
    const qsizetype begin = m_pos;
    while (m_pos < n && isLetter(d[m_pos]))
        ++m_pos;
    const std::string_view word(d + begin, std::size_t(m_pos - begin));
    bool negative = false;
    if (m_pos + 1 < n && d[m_pos] == '-' && isDigit(d[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    bool hasParam = false;
    qint64 value = 0;
    while (m_pos < n && isDigit(d[m_pos])) {
        hasParam = true;
        if (value < (qint64(1) << 40))
            value = value * 10 + (d[m_pos] - '0');
        ++m_pos;
    }
    if (m_pos < n && d[m_pos] == ' ')
        ++m_pos;
    value = std::min<qint64>(value, std::numeric_limits<int>::max());
    controlWord(word, hasParam, int(negative ? -value : value));
}

bool Reader::consumeSkip()
{
    if (m_skip <= 0)
        return false;
    --m_skip;
    return true;
}

void Reader::controlWord(std::string_view word, bool hasParam, int param)
{
    const KwInfo info = lookup(word);
    if (info.kw == Kw::Bin) {
        // The bytes are taken raw wherever \bin appears: they may contain braces and backslashes.
        const qsizetype length = std::min<qsizetype>(std::max(param, 0), m_data.size() - m_pos);
        const QByteArrayView raw = m_data.sliced(m_pos, length);
        m_pos += length;
        flushBytes();
        if (consumeSkip() || m_stack.empty())
            return;
        if (top().dest == Dest::Pict)
            m_pict.data.append(raw);
        return;
    }
    flushBytes(); // the word may change the font, and with it the code page
    if (consumeSkip() || m_stack.empty())
        return;
    const bool starred = std::exchange(m_starNext, false);
    Group &g = top();
    if (g.uprChild && info.kw == Kw::Ud) {
        g.dest = g.uprDest;
        g.uprChild = false;
        return;
    }
    if (g.nestProps && info.kw == Kw::Row) {
        rowEnd();
        return;
    }
    if (g.dest == Dest::Skip || g.dest == Dest::ListMarker)
        return;

    switch (info.kw) {
    case Kw::NestTableProps:
        g.dest = Dest::Skip;
        g.nestProps = true;
        return;
    case Kw::SkipDest:
        g.dest = Dest::Skip;
        return;
    case Kw::FontTable:
        g.dest = Dest::FontTable;
        m_fontNumber = -1;
        m_fontName.clear();
        return;
    case Kw::ColorTable:
        g.dest = Dest::ColorTable;
        m_colourSet = false;
        return;
    case Kw::Pict:
        if (g.dest != Dest::Text) {
            g.dest = Dest::Skip;
            return;
        }
        flushRun();
        g.dest = Dest::Pict;
        m_pict = Picture{};
        m_pictDepth = m_stack.size();
        return;
    case Kw::EmbeddedName:
    case Kw::EmbeddedData:
        if (g.dest != Dest::Pict) {
            g.dest = Dest::Skip;
            return;
        }
        g.dest = info.kw == Kw::EmbeddedName ? Dest::EmbeddedName : Dest::EmbeddedData;
        m_pict.embedded = true;
        m_pict.embeddedNibble = -1;
        return;
    case Kw::PnText:
        g.dest = Dest::ListMarker;
        m_paraHasMarker = true;
        return;
    case Kw::Pn:
        if (g.dest != Dest::Text) {
            g.dest = Dest::Skip;
            return;
        }
        g.dest = Dest::Pn;
        g.para.pnLevel = 0;
        return;
    case Kw::Upr:
        g.upr = true;
        return;
    case Kw::Ud:
    case Kw::ReadAsText:
        return;
    default:
        break;
    }
    if (starred) {
        g.dest = Dest::Skip;
        return;
    }

    switch (info.kw) {
    case Kw::U:
        unicodeChar(param);
        m_skip = top().uc;
        return;
    case Kw::Uc:
        g.uc = std::clamp(param, 0, 16);
        return;
    case Kw::Ansi: m_docCodePage = 1252; return;
    case Kw::Mac: m_docCodePage = 10000; return;
    case Kw::Pc: m_docCodePage = 437; return;
    case Kw::Pca: m_docCodePage = 850; return;
    case Kw::AnsiCpg:
        if (param > 0)
            m_docCodePage = param;
        return;
    case Kw::Deff:
        m_deff = param;
        return;
    default:
        break;
    }

    switch (g.dest) {
    case Dest::Text:
        textWord(info, hasParam, param);
        break;
    case Dest::FontTable:
        fontWord(info.kw, param);
        break;
    case Dest::ColorTable:
        if (info.kw == Kw::Red || info.kw == Kw::Green || info.kw == Kw::Blue) {
            const int v = std::clamp(param, 0, 255);
            (info.kw == Kw::Red ? m_red : info.kw == Kw::Green ? m_green : m_blue) = v;
            m_colourSet = true;
        }
        break;
    case Dest::Pict:
        pictWord(info.kw, hasParam, param);
        break;
    case Dest::Pn:
        if (info.kw == Kw::PnLvl)
            g.para.pnLevel = std::clamp(param - 1, 0, 8);
        else if (info.kw == Kw::PnLvlBlt || info.kw == Kw::PnLvlBody)
            g.para.pnLevel = 0;
        else if (info.kw == Kw::PnLvlCont)
            g.para.pnLevel = -1;
        break;
    case Dest::Skip:
    case Dest::ListMarker:
        break;
    }
}

void Reader::controlSymbol(char c)
{
    if (c == '\'') {
        const char *d = m_data.data();
        const qsizetype n = m_data.size();
        const int hi = m_pos < n ? hexValue(d[m_pos]) : -1;
        const int lo = m_pos + 1 < n ? hexValue(d[m_pos + 1]) : -1;
        if (hi < 0) // a damaged escape: nothing to decode
            return;
        ++m_pos;
        if (lo < 0)
            return;
        ++m_pos;
        if (consumeSkip() || m_stack.empty())
            return;
        const Dest dest = top().dest;
        if (dest == Dest::Text || dest == Dest::FontTable)
            textByte(char(hi << 4 | lo));
        return;
    }
    if (c == '\\' || c == '{' || c == '}') {
        // Kept as bytes: in Shift-JIS and Big5 they can be the second byte of a pair.
        if (consumeSkip() || m_stack.empty())
            return;
        const Dest dest = top().dest;
        if (dest == Dest::Text || dest == Dest::FontTable)
            textByte(c);
        return;
    }
    flushBytes();
    if (c == '*') {
        m_starNext = true;
        return;
    }
    if (consumeSkip() || m_stack.empty())
        return;
    switch (c) {
    case '~': deliver(u"\u00a0"); return;
    case '-': deliver(u"\u00ad"); return;
    case '_': deliver(u"\u2011"); return;
    default: break;
    }
    if (top().dest != Dest::Text)
        return;
    switch (c) {
    case '\t': deliver(u"\t"); break;
    case '\r':
    case '\n': textWord({Kw::Par}, false, 0); break;
    default: break;
    }
}

void Reader::textByte(char byte)
{
    m_bytes.append(byte);
    m_bytesHigh |= (uchar(byte) & 0x80) != 0;
}

void Reader::plainBytes(QByteArrayView bytes)
{
    if (m_stack.empty())
        return; // text before the first group or after a stray brace
    const Dest dest = top().dest;
    for (const char c : bytes) {
        if (c == '\r' || c == '\n')
            continue;
        if (consumeSkip())
            continue;
        switch (dest) {
        case Dest::Text:
            if (uchar(c) >= 0x20 || c == '\t')
                textByte(c);
            break;
        case Dest::FontTable:
            if (c == ';')
                commitFont();
            else if (uchar(c) >= 0x20)
                textByte(c);
            break;
        case Dest::ColorTable:
            if (c == ';')
                commitColour();
            break;
        case Dest::Pict:
            if (const int v = hexValue(c); v >= 0) {
                if (m_pict.nibble < 0) {
                    m_pict.nibble = v;
                } else {
                    m_pict.data.append(char(m_pict.nibble << 4 | v));
                    m_pict.nibble = -1;
                }
            }
            break;
        case Dest::EmbeddedName:
        case Dest::EmbeddedData:
            if (const int v = hexValue(c); v >= 0) {
                if (m_pict.embeddedNibble < 0) {
                    m_pict.embeddedNibble = v;
                } else {
                    (dest == Dest::EmbeddedName ? m_pict.embeddedName : m_pict.embeddedData)
                        .append(char(m_pict.embeddedNibble << 4 | v));
                    m_pict.embeddedNibble = -1;
                }
            }
            break;
        default:
            break;
        }
    }
}

void Reader::openGroup()
{
    flushBytes();
    m_skip = 0;
    m_starNext = false;
    if (m_stack.size() >= kMaxDepth) {
        ++m_overflow;
        return;
    }
    Group child = m_stack.empty() ? Group{} : m_stack.back();
    child.uprChild = false;
    child.nestProps = false;
    if (child.upr) {
        child.uprChild = true;
        child.uprDest = child.dest;
        child.dest = Dest::Skip;
    }
    child.upr = false;
    m_stack.push_back(child);
}

void Reader::closeGroup()
{
    flushBytes();
    m_skip = 0;
    m_starNext = false;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.empty())
        return;
    const Group closed = m_stack.back();
    const bool endsPicture = closed.dest == Dest::Pict && m_stack.size() == m_pictDepth;
    m_stack.pop_back();
    const bool endsTable = m_stack.empty() || top().dest != closed.dest;
    // Entries may end with their group instead of a semicolon.
    if (closed.dest == Dest::FontTable && (endsTable || !m_fontName.trimmed().isEmpty()))
        commitFont();
    if (closed.dest == Dest::ColorTable && endsTable && m_colourSet)
        commitColour();
    if (m_stack.empty()) {
        m_finalPara = closed.para;
        return;
    }
    if (endsPicture)
        finishPicture();
    if (closed.dest == Dest::Pn)
        top().para.pnLevel = closed.para.pnLevel;
}

void Reader::textWord(const KwInfo &info, bool hasParam, int param)
{
    Group &g = top();
    CharState &c = g.chr;
    ParaState &p = g.para;
    const bool on = !hasParam || param != 0;
    const auto twips = [param] { return std::clamp(param, -kMaxTwips, kMaxTwips); };
    switch (info.kw) {
    case Kw::Plain: c = CharState{}; break;
    case Kw::F: c.font = param; break;
    case Kw::Fs: c.halfPoints = param > 0 ? std::min(param, 3276) : 24; break;
    case Kw::B: c.bold = on; break;
    case Kw::I: c.italic = on; break;
    case Kw::Ul: c.underline = on; break;
    case Kw::UlNone: c.underline = false; break;
    case Kw::Strike: c.strike = on; break;
    case Kw::Cf: c.fg = std::max(param, 0); break;
    case Kw::Bg: c.bg = std::max(param, 0); break;
    case Kw::Up: c.raise = hasParam ? std::clamp(param, 0, 2000) : 6; break;
    case Kw::Dn: c.raise = -(hasParam ? std::clamp(param, 0, 2000) : 6); break;
    case Kw::Super: c.script = 1; break;
    case Kw::Sub: c.script = 2; break;
    case Kw::NoSuperSub: c.script = 0; break;
    case Kw::Protect: c.protect = on; break;
    case Kw::Hidden: c.hidden = on; break;

    case Kw::Pard: p = ParaState{}; break;
    case Kw::Ql: p.align = 0; break;
    case Kw::Qc: p.align = 1; break;
    case Kw::Qr: p.align = 2; break;
    case Kw::Qj: p.align = 3; break;
    case Kw::Li: p.li = twips(); break;
    case Kw::Ri: p.ri = twips(); break;
    case Kw::Fi: p.fi = twips(); break;
    case Kw::Sb: p.sb = std::max(twips(), 0); break;
    case Kw::Sa: p.sa = std::max(twips(), 0); break;
    case Kw::Sl: p.sl = twips(); break;
    case Kw::SlMult: p.slMult = on; break;
    case Kw::InTbl: p.inTable = true; break;
    case Kw::Ls: p.ls = std::max(param, 0); break;
    case Kw::Ilvl: p.ilvl = std::clamp(param, 0, 8); break;

    case Kw::Par:
        // Paragraphs inside a cell stay in the row's line, which is the table's one line of text.
        if (p.inTable) {
            if (m_blockHasContent)
                deliver(u"\u2028");
        } else {
            paragraphEnd();
        }
        break;
    case Kw::Page:
        if (m_blockHasContent)
            paragraphEnd();
        break;
    case Kw::Cell: cellEnd(); break;
    case Kw::Row: rowEnd(); break;
    case Kw::Char: {
        const char16_t ch = info.ch;
        deliver(QStringView(&ch, 1));
        break;
    }
    default: break;
    }
}

void Reader::fontWord(Kw kw, int param)
{
    switch (kw) {
    case Kw::F: startFont(param); break;
    case Kw::FCharset: m_fontCharset = param; break;
    case Kw::Cpg: m_fontCpg = param; break;
    default: break;
    }
}

void Reader::pictWord(Kw kw, bool hasParam, int param)
{
    Picture &p = m_pict;
    const int v = std::max(param, 0);
    switch (kw) {
    case Kw::PngBlip:
    case Kw::JpegBlip:
    case Kw::DiBitmap:
    case Kw::WBitmap:
    case Kw::OtherBlip: p.kind = kw; break;
    case Kw::PicW: p.picw = v; break;
    case Kw::PicH: p.pich = v; break;
    case Kw::PicWGoal: p.goalw = v; break;
    case Kw::PicHGoal: p.goalh = v; break;
    case Kw::PicScaleX: p.scalex = hasParam ? std::min(v, 10000) : 100; break;
    case Kw::PicScaleY: p.scaley = hasParam ? std::min(v, 10000) : 100; break;
    case Kw::PicBpp: p.bpp = v; break;
    case Kw::PicWBpl: p.wbpl = v; break;
    default: break;
    }
}

int Reader::codePage() const
{
    const Group &g = m_stack.back();
    int cp = -1;
    if (g.dest == Dest::FontTable) {
        cp = m_fontCpg > 0 ? m_fontCpg : charsetCodePage(m_fontCharset);
    } else {
        const auto it = m_fonts.find(g.chr.font < 0 ? m_deff : g.chr.font);
        if (it != m_fonts.end())
            cp = it->second.codePage;
    }
    return cp > 0 ? cp : m_docCodePage;
}

void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QString text = m_bytesHigh ? m_codePages.decode(m_bytes, codePage()) : QString::fromLatin1(m_bytes);
    m_bytes.resize(0);
    m_bytesHigh = false;
    emitText(text);
}

void Reader::unicodeChar(int code)
{
    if (code < 0)
        code += 65536;
    if (code < 0 || code > 0xffff)
        return;
    const char16_t ch = char16_t(code);
    if (QChar::isHighSurrogate(ch)) {
        if (m_highSurrogate)
            deliver(u"\ufffd");
        m_highSurrogate = ch;
        return;
    }
    if (QChar::isLowSurrogate(ch)) {
        if (!m_highSurrogate) {
            deliver(u"\ufffd");
            return;
        }
        const char16_t pair[2] = {std::exchange(m_highSurrogate, 0), ch};
        deliver(QStringView(pair, 2));
        return;
    }
    emitText(QStringView(&ch, 1));
}

void Reader::emitText(QStringView text)
{
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        deliver(u"\ufffd");
    }
    deliver(text);
}

void Reader::deliver(QStringView text)
{
    if (text.isEmpty())
        return;
    Group &g = top();
    if (g.dest == Dest::FontTable) {
        m_fontName += text;
        return;
    }
    if (g.dest != Dest::Text || g.chr.hidden)
        return;
    if (!m_run.isEmpty() && !(m_runState == g.chr))
        flushRun();
    materializeBreak();
    if (m_run.isEmpty())
        m_runState = g.chr;
    if (m_pendingCells > 0) {
        m_run.append(QString(m_pendingCells, u'\t'));
        m_pendingCells = 0;
    }
    // Characters with a structural meaning in QTextDocument, or none at all, are not text here.
    const auto unwanted = [](QChar ch) {
        const char16_t u = ch.unicode();
        return (u < 0x20 && u != u'\t') || u == QChar::ObjectReplacementCharacter
            || u == QChar::ParagraphSeparator || u == 0x7f;
    };
    if (std::none_of(text.begin(), text.end(), unwanted)) {
        m_run.append(text);
    } else {
        for (const QChar ch : text) {
            if (ch == QChar::ParagraphSeparator)
                m_run.append(QChar::LineSeparator);
            else if (!unwanted(ch))
                m_run.append(ch);
        }
    }
    m_blockHasContent = true;
}

void Reader::flushRun()
{
    if (m_run.isEmpty())
        return;
    m_cursor.insertText(m_run, charFormat(m_runState));
    m_run.resize(0);
}

QTextCharFormat Reader::charFormat(const CharState &c) const
{
    QTextCharFormat f;
    const auto font = m_fonts.find(c.font < 0 ? m_deff : c.font);
    if (font != m_fonts.end() && !font->second.name.isEmpty())
        f.setFontFamilies(QStringList{font->second.name});
    f.setFontPointSize(c.halfPoints / 2.0);
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    if (c.underline)
        f.setFontUnderline(true);
    if (c.strike)
        f.setFontStrikeOut(true);
    if (c.fg > 0 && std::size_t(c.fg) < m_colours.size() && m_colours[c.fg].isValid())
        f.setForeground(m_colours[c.fg]);
    if (c.bg > 0 && std::size_t(c.bg) < m_colours.size() && m_colours[c.bg].isValid())
        f.setBackground(m_colours[c.bg]);
    if (c.script == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.script == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (c.raise != 0)
        f.setBaselineOffset(c.raise * 100.0 / c.halfPoints);
    if (c.protect)
        f.setProperty(richtext::ProtectedProperty, true);
    return f;
}

void Reader::materializeBreak()
{
    if (!m_pendingBreak)
        return;
    m_pendingBreak = false;
    m_cursor.insertBlock(QTextBlockFormat(), charFormat(top().chr));
}

void Reader::paragraphEnd()
{
    flushRun();
    materializeBreak();
    applyParagraph(top().para);
    // The next block is only created when something goes into it, so the paragraph mark that
    // ends every RTF file does not leave an empty last block.
    m_pendingBreak = true;
    m_blockHasContent = false;
    m_paraHasMarker = false;
    m_pendingCells = 0;
}

void Reader::applyParagraph(const ParaState &p)
{
    const auto px = [](int twips) { return twips / 15.0; };
    const bool item = p.ls > 0 || p.pnLevel >= 0 || m_paraHasMarker;
    QTextBlockFormat bf;
    switch (p.align) {
    case 1: bf.setAlignment(Qt::AlignHCenter); break;
    case 2: bf.setAlignment(Qt::AlignRight); break;
    case 3: bf.setAlignment(Qt::AlignJustify); break;
    default: break;
    }
    // A list item's indents only place its bullet, which QTextList does by itself.
    if (!item) {
        if (p.li)
            bf.setLeftMargin(px(p.li));
        if (p.fi)
            bf.setTextIndent(px(p.fi));
    }
    if (p.ri)
        bf.setRightMargin(px(p.ri));
    if (p.sb)
        bf.setTopMargin(px(p.sb));
    if (p.sa)
        bf.setBottomMargin(px(p.sa));
    if (p.sl > 0 && p.slMult)
        bf.setLineHeight(p.sl * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
    else if (p.sl < 0)
        bf.setLineHeight(px(-p.sl), QTextBlockFormat::FixedHeight);
    else if (p.sl > 0)
        bf.setLineHeight(px(p.sl), QTextBlockFormat::MinimumHeight);
    m_cursor.setBlockFormat(bf);

    if (!item) {
        m_prevItem = false;
        return;
    }
    const int level = std::clamp(p.ls > 0 || p.ilvl > 0 ? p.ilvl : p.pnLevel, 0, 8);
    if (!m_prevItem)
        m_lists.fill(nullptr);
    if (QTextList *list = m_lists[level]) {
        list->add(m_cursor.block());
    } else {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        lf.setIndent(level + 1);
        m_lists[level] = m_cursor.createList(lf);
    }
    std::fill(m_lists.begin() + level + 1, m_lists.end(), nullptr);
    m_prevItem = true;
}

void Reader::cellEnd()
{
    // The separator is only written once more text follows, so a row does not end in tabs.
    flushRun();
    ++m_pendingCells;
}

void Reader::rowEnd()
{
    m_pendingCells = 0;
    // Rows of empty cells, such as the continuations of vertically merged cells, leave no line.
    if (m_blockHasContent)
        paragraphEnd();
}

void Reader::startFont(int number)
{
    commitFont();
    m_fontNumber = number;
    m_fontCharset = -1;
    m_fontCpg = 0;
}

void Reader::commitFont()
{
    flushBytes();
    if (m_fontNumber >= 0) {
        FontEntry entry;
        // Line and control characters in a family name can only be damage.
        m_fontName.removeIf([](QChar ch) {
            return ch.unicode() < 0x20 || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator
                || ch == QChar::ObjectReplacementCharacter;
        });
        entry.name = m_fontName.trimmed();
        entry.codePage = m_fontCpg > 0 ? m_fontCpg : charsetCodePage(m_fontCharset);
        m_fonts[m_fontNumber] = entry;
    }
    m_fontNumber = -1;
    m_fontName.clear();
}

void Reader::commitColour()
{
    m_colours.push_back(m_colourSet ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colourSet = false;
}

void Reader::finishPicture()
{
    Picture p = std::exchange(m_pict, Picture{});
    m_pictDepth = 0;
    if (m_stack.empty() || top().dest != Dest::Text || top().chr.hidden)
        return;
    QImage image;
    QString format;
    switch (p.kind) {
    case Kw::PngBlip:
        image = loadImage(p.data, "PNG");
        format = QStringLiteral("png");
        break;
    case Kw::JpegBlip:
        image = loadImage(p.data, "JPEG");
        format = QStringLiteral("jpeg");
        break;
    case Kw::DiBitmap: image = loadDib(p.data); break;
    case Kw::WBitmap: image = loadWBitmap(p); break;
    default: break;
    }
    if (image.isNull()) {
        deliver(picturePlaceholder());
        return;
    }
    // Goal sizes are twips; without them the picture's own pixels are its size.
    double width = p.goalw > 0 ? p.goalw / 15.0 : image.width();
    double height = p.goalh > 0 ? p.goalh / 15.0 : image.height();
    if (p.scalex > 0)
        width = width * p.scalex / 100.0;
    if (p.scaley > 0)
        height = height * p.scaley / 100.0;
    flushRun();
    materializeBreak();
    if (m_pendingCells > 0) {
        m_cursor.insertText(QString(m_pendingCells, u'\t'), charFormat(top().chr));
        m_pendingCells = 0;
    }
    const bool keep = p.kind == Kw::PngBlip || p.kind == Kw::JpegBlip;
    richtext::insertPicture(m_cursor, image, keep ? p.data : QByteArray(), keep ? format : QString(),
                            width, height);
    if (p.embedded) {
        QTextCursor made(m_cursor);
        made.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setProperty(richtext::EmbeddedNameProperty, QString::fromUtf8(p.embeddedName));
        f.setProperty(richtext::EmbeddedDataProperty, p.embeddedData);
        made.mergeCharFormat(f);
    }
    m_blockHasContent = true;
}

qsizetype rtfStart(QByteArrayView data)
{
    qsizetype i = 0;
    if (data.startsWith("\xef\xbb\xbf"))
        i = 3;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.sliced(i).startsWith("{\\rtf") ? i : -1;
}

} // namespace

bool looksLikeRtf(QByteArrayView data)
{
    return rtfStart(data) >= 0;
}

bool read(QByteArrayView data, QTextDocument &doc)
{
    const qsizetype start = rtfStart(data);
    if (start < 0)
        return false;
    // Loading is not an edit the user could undo.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    Reader(data, doc).run(start);
    doc.setUndoRedoEnabled(undo);
    return true;
}

} // namespace richtext::rtf
