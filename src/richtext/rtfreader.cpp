// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/rtf.h"
#include "richtext/richtext.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <set>
#include <memory>
#include <string_view>
#include <tuple>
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
// Word's own limit; a row with more cells than this comes only from a damaged file, and a table
// that wide would make every row of it as costly.
constexpr int kMaxColumns = 63;

enum class Kw : quint8 {
    Unknown,
    // Destinations and containers.
    SkipDest, LostDest, FontTable, ColorTable, Pict, PnText, Pn, Upr, Ud, ReadAsText, NestTableProps,
    EmbeddedName, EmbeddedData, Field, FldInst, FldRslt,
    // Document.
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U, Bin,
    // Font and colour tables.
    F, FCharset, Cpg, Red, Green, Blue,
    // Character formatting.
    Plain, Fs, B, I, Ul, UlNone, Strike, Cf, Bg, Up, Dn, Super, Sub, NoSuperSub, Protect, Hidden,
    // Paragraphs.
    Par, Pard, Page, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, InTbl, Itap, Cell, Row, NestCell,
    NestRow, Ls, Ilvl,
    // Table rows and cells.
    Trowd, Cellx, ClvMgf, ClvMrg, ClMgf, ClMrg, ClBrdr, TrBrdr, BrdrNone, BrdrStyle, ClCbPat, TrGaph,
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
              "atnid", "atnauthor", "atrfstart", "atrfend",
              "bkmkstart", "bkmkend", "comment", "author", "operator", "title", "subject", "keywords",
              "doccomm", "company", "category", "manager", "hlinkbase", "buptim", "creatim", "printim",
              "revtim", "template", "objdata", "objclass", "objname", "xe", "tc", "txe", "rxe", "ftnsep",
              "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "pntxta", "pntxtb", "pnseclvl", "falt",
              "panose", "fchars", "lchars", "expandedcolortbl", "listpicture", "filetbl", "docvar",
              "userprops", "private", "nonshppict", "nonesttables", "blipuid",
              "picprop", "fontemb", "fontfile", "mmathPr", "wgrffmtfilter", "defchp", "defpap"})
            t[w] = {Kw::SkipDest};
        // Destinations with content a reader of this program cannot keep: the user is told before a
        // save would drop it.
        for (std::string_view w : {"header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
                                   "footerf", "footnote", "annotation", "objdata", "shpinst", "shptxt"})
            t[w] = {Kw::LostDest};
        // Groups read like body text (also when starred, which would otherwise skip them).
        for (std::string_view w : {"shppict", "shprslt", "result"})
            t[w] = {Kw::ReadAsText};
        t["field"] = {Kw::Field};
        t["fldinst"] = {Kw::FldInst};
        t["fldrslt"] = {Kw::FldRslt};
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
        t["itap"] = {Kw::Itap};
        t["cell"] = {Kw::Cell};
        t["nestcell"] = {Kw::NestCell};
        t["row"] = {Kw::Row};
        t["nestrow"] = {Kw::NestRow};
        t["trowd"] = {Kw::Trowd};
        t["cellx"] = {Kw::Cellx};
        t["clvmgf"] = {Kw::ClvMgf};
        t["clvmrg"] = {Kw::ClvMrg};
        t["clmgf"] = {Kw::ClMgf};
        t["clmrg"] = {Kw::ClMrg};
        for (std::string_view w : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"})
            t[w] = {Kw::ClBrdr};
        for (std::string_view w : {"trbrdrt", "trbrdrl", "trbrdrb", "trbrdrr", "trbrdrh", "trbrdrv"})
            t[w] = {Kw::TrBrdr};
        t["brdrnone"] = {Kw::BrdrNone};
        t["brdrnil"] = {Kw::BrdrNone};
        for (std::string_view w : {"brdrs", "brdrth", "brdrsh", "brdrdb", "brdrdot", "brdrdash", "brdrhair",
                                   "brdrdashsm", "brdrdashd", "brdrdashdd", "brdrtriple", "brdrwavy",
                                   "brdrinset", "brdroutset", "brdremboss", "brdrengrave", "brdrframe"})
            t[w] = {Kw::BrdrStyle};
        t["clcbpat"] = {Kw::ClCbPat};
        t["trgaph"] = {Kw::TrGaph};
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
    case 0: return 1252; // Windows' ANSI charset, whatever the document's code page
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
    // clean, when given, tells whether every byte was part of a character of the code page.
    QString decode(QByteArrayView bytes, int codePage, bool *clean = nullptr)
    {
        QStringDecoder *decoder = find(codePage);
        if (!decoder) {
            if (clean)
                *clean = true;
            return QString::fromLatin1(bytes);
        }
        QString text = decoder->decode(bytes);
        if (clean)
            *clean = !decoder->hasError() && !text.contains(QChar::ReplacementCharacter);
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
    FieldInst,  // a field's instruction
    TableProps, // \nesttableprops: only the row's definition is read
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
    int field = 0; // 1 + the index of the field whose result this is; 0: none
    bool operator==(const CharState &) const = default;
};

struct ParaState {
    int align = 0; // 0 left, 1 centre, 2 right, 3 justified
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool slMult = false;
    bool inTable = false;
    int itap = 1; // the nesting depth of the table the paragraph is in, with inTable
    int pnLevel = -1; // from \pn: -1 not numbered
    int ls = 0;
    int ilvl = 0;
};

struct Group {
    Dest dest = Dest::Text;
    CharState chr;
    ParaState para;
    int uc = 1;
    bool upr = false;      // an \upr group: of its subgroups only the \ud one is read
    bool uprChild = false; // a subgroup of \upr, skipped unless it turns out to be \ud
    Dest uprDest = Dest::Text;
    int field = -1; // the field this group belongs to
};

struct FontEntry {
    QString name;
    int codePage = -1;
    bool ansi = false; // \fcharset0
};

struct Field {
    QString instruction;
};

// A cell's place in the row: its right edge and how it merges with its neighbours.
struct CellDef {
    int right = 0; // twips
    bool vFirst = false, vCont = false, hFirst = false, hCont = false;
    bool border = false;
    int shade = 0; // colour index
};

struct RowDef {
    std::vector<CellDef> cells;
    int gap = 108; // half the space between cells, twips
    bool border = false;
};

struct Picture {
    Kw kind = Kw::Unknown;
    QString kindName;
    QByteArray kindWord;  // the control word that names the kind, with its parameter
    qsizetype start = -1; // where "\pict" begins in the file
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
bool isWholeGroup(QByteArrayView g);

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

// Where text goes: the document, or the cell of a table being read.
struct Output {
    QTextCursor cursor;
    bool pendingBreak = false;
    bool blockHasContent = false;
    bool paraHasMarker = false;
    bool prevItem = false;
    // Qt deletes a list whose last item leaves it, as an item does when its paragraph's format is set again.
    std::array<QPointer<QTextList>, 9> lists{};
};

struct RowBuild {
    int cells = 0; // cells read into the row
    RowDef def;
};

// A table being read. Its cells are read straight into a table of the document, one row of it per
// row read and one column per cell; once the last row is known, the table is given the columns the
// rows' edges cut, or, where that is not one cell to a column, rebuilt in that shape.
struct TableBuild {
    QTextTable *table = nullptr;
    std::vector<RowBuild> rows;
    RowBuild row;
    bool inCell = false;
    QTextCursor cellStart; // where the cell being read began, when inCell
    Output outer;          // where the table goes
};

class Reader {
public:
    Reader(QByteArrayView data, QTextDocument &doc) : m_data(data), m_cursor(&doc) {}

    void run(qsizetype start);
    QStringList lost() const { return m_lost; }

private:
    void lose(const QString &what)
    {
        if (!m_lost.contains(what))
            m_lost.append(what);
    }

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
    void pictWord(Kw kw, std::string_view word, bool hasParam, int param);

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
    // Tables.
    int paraLevel() const;
    void syncLevel(int level, bool openCell = true);
    void beginTable();
    void endTable();
    void startCell();
    void endCell();
    void endCellAt(int level);
    void endRowAt(int level);
    void tableWord(Kw kw, int param);
    void shapeTable(TableBuild &t);
    Output saveOutput() const;
    void restoreOutput(const Output &o);

    // Tables and pictures.
    void commitFont();
    void startFont(int number);
    void commitColour();
    void finishPicture(bool closed);

    QByteArrayView m_data;
    qsizetype m_pos = 0;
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
    QString m_markerText;         // the letters and digits of that marker: how the list counts
    bool m_prevItem = false;
    std::array<QPointer<QTextList>, 9> m_lists{};

    // Font table entry being read.
    int m_fontNumber = -1;
    int m_fontCharset = -1;
    int m_fontCpg = 0;
    QString m_fontName;

    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;

    Picture m_pict;
    std::size_t m_pictDepth = 0;
    qsizetype m_wordStart = 0; // where the control word being handled begins
    std::map<std::tuple<QString, int, int>, QImage> m_boxes; // boxes of pictures that cannot be drawn

    std::vector<Field> m_fields;

    RowDef m_rowDef;     // the row definition in effect (\trowd ... \cellx)
    CellDef m_cellDef;   // the cell being defined, up to its \cellx
    int m_borderOf = 0;  // what a border style word describes: 1 the cell, 2 the row, 0 neither
    std::vector<TableBuild> m_tables; // tables being read, outermost first

    QStringList m_lost; // what the file holds that the document cannot, in the order met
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
    syncLevel(0);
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
    m_wordStart = begin - 1;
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
    if (g.dest == Dest::TableProps) {
        // Nested tables define their rows after the cells, in a group of their own.
        if (info.kw == Kw::NestRow)
            endRowAt(std::max(2, paraLevel()));
        else
            tableWord(info.kw, param);
        return;
    }
    if (g.dest == Dest::Skip || g.dest == Dest::ListMarker)
        return;
    // Destinations belong in the body. Anywhere else (a font table, a picture, a field's instruction)
    // one comes only from a damaged file, and reading it would change what the rest of the file
    // means: a picture kept as the file held it would then read differently once written back.
    if (g.dest != Dest::Text) {
        switch (info.kw) {
        case Kw::EmbeddedName:
        case Kw::EmbeddedData:
            if (g.dest == Dest::Pict)
                break;
            [[fallthrough]];
        case Kw::SkipDest: case Kw::LostDest: case Kw::FontTable: case Kw::ColorTable: case Kw::Pict:
        case Kw::PnText: case Kw::Pn: case Kw::NestTableProps: case Kw::Field: case Kw::FldInst:
        case Kw::FldRslt: case Kw::Upr:
            g.dest = Dest::Skip;
            return;
        case Kw::Ansi: case Kw::Mac: case Kw::Pc: case Kw::Pca: case Kw::AnsiCpg: case Kw::Deff:
            return;
        default:
            break;
        }
    }

    switch (info.kw) {
    case Kw::NestTableProps:
        g.dest = g.dest == Dest::Text ? Dest::TableProps : Dest::Skip;
        return;
    case Kw::SkipDest:
        g.dest = Dest::Skip;
        return;
    case Kw::LostDest:
        if (g.dest == Dest::Text) {
            if (word.starts_with("header") || word.starts_with("footer"))
                lose(QStringLiteral("页眉和页脚"));
            else if (word == "footnote")
                lose(QStringLiteral("脚注"));
            else if (word == "annotation")
                lose(QStringLiteral("批注"));
            else if (word == "objdata")
                lose(QStringLiteral("嵌入的对象"));
            else
                lose(QStringLiteral("图形和文本框"));
        }
        g.dest = Dest::Skip;
        return;
    case Kw::Field:
        if (g.dest == Dest::Text) {
            g.field = int(m_fields.size());
            m_fields.emplace_back();
        }
        return;
    case Kw::FldInst:
        g.dest = g.dest == Dest::Text && g.field >= 0 ? Dest::FieldInst : Dest::Skip;
        return;
    case Kw::FldRslt:
        if (g.field >= 0)
            g.chr.field = g.field + 1;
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
        m_pict.start = m_wordStart;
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
        m_markerText.clear();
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
        // Only where text goes: half a surrogate pair left waiting in a picture would come out in the body.
        if (g.dest == Dest::Text || g.dest == Dest::FontTable || g.dest == Dest::FieldInst)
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
        pictWord(info.kw, word, hasParam, param);
        break;
    case Dest::Pn:
        if (info.kw == Kw::PnLvl)
            g.para.pnLevel = std::clamp(param - 1, 0, 8);
        else if (info.kw == Kw::PnLvlBlt || info.kw == Kw::PnLvlBody)
            g.para.pnLevel = 0;
        else if (info.kw == Kw::PnLvlCont)
            g.para.pnLevel = -1;
        break;
    case Dest::FieldInst:
        if (info.kw == Kw::Char) {
            const char16_t ch = info.ch;
            deliver(QStringView(&ch, 1));
        }
        break;
    case Dest::Skip:
    case Dest::ListMarker:
    case Dest::TableProps:
    case Dest::EmbeddedName:
    case Dest::EmbeddedData:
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
        if (dest == Dest::Text || dest == Dest::FontTable || dest == Dest::FieldInst)
            textByte(char(hi << 4 | lo));
        return;
    }
    if (c == '\\' || c == '{' || c == '}') {
        // Kept as bytes: in Shift-JIS and Big5 they can be the second byte of a pair.
        if (consumeSkip() || m_stack.empty())
            return;
        const Dest dest = top().dest;
        if (dest == Dest::Text || dest == Dest::FontTable || dest == Dest::FieldInst)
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
        case Dest::FieldInst:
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
        case Dest::ListMarker:
            if ((isDigit(c) || isLetter(c)) && m_markerText.size() < 8)
                m_markerText += QLatin1Char(c);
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
        finishPicture(m_pos > 0 && m_pos <= m_data.size() && m_data[m_pos - 1] == '}');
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
    case Kw::Itap:
        p.itap = std::clamp(param, 0, 16);
        p.inTable = p.itap > 0;
        break;
    case Kw::Ls: p.ls = std::max(param, 0); break;
    case Kw::Ilvl: p.ilvl = std::clamp(param, 0, 8); break;

    case Kw::Par:
        syncLevel(paraLevel());
        paragraphEnd();
        break;
    case Kw::Page:
        if (m_blockHasContent)
            paragraphEnd();
        break;
    case Kw::Cell: endCellAt(1); break;
    case Kw::NestCell: endCellAt(std::max(2, paraLevel())); break;
    case Kw::Row: endRowAt(1); break;
    case Kw::NestRow: endRowAt(std::max(2, paraLevel())); break;
    case Kw::Char: {
        const char16_t ch = info.ch;
        deliver(QStringView(&ch, 1));
        break;
    }
    default: tableWord(info.kw, param); break;
    }
}

void Reader::tableWord(Kw kw, int param)
{
    switch (kw) {
    case Kw::Trowd:
        m_rowDef = RowDef{};
        m_cellDef = CellDef{};
        m_borderOf = 0;
        break;
    case Kw::Cellx:
        m_cellDef.right = std::clamp(param, -kMaxTwips, kMaxTwips);
        if (m_rowDef.cells.size() < std::size_t(4 * kMaxColumns))
            m_rowDef.cells.push_back(m_cellDef);
        m_cellDef = CellDef{};
        m_borderOf = 0;
        break;
    case Kw::ClvMgf: m_cellDef.vFirst = true; break;
    case Kw::ClvMrg: m_cellDef.vCont = true; break;
    case Kw::ClMgf: m_cellDef.hFirst = true; break;
    case Kw::ClMrg: m_cellDef.hCont = true; break;
    case Kw::ClBrdr: m_borderOf = 1; break;
    case Kw::TrBrdr: m_borderOf = 2; break;
    case Kw::BrdrNone: m_borderOf = 0; break;
    case Kw::BrdrStyle:
        if (m_borderOf == 1)
            m_cellDef.border = true;
        else if (m_borderOf == 2)
            m_rowDef.border = true;
        break;
    case Kw::ClCbPat: m_cellDef.shade = std::max(param, 0); break;
    case Kw::TrGaph: m_rowDef.gap = std::clamp(param, 0, 2000); break;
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

void Reader::pictWord(Kw kw, std::string_view word, bool hasParam, int param)
{
    Picture &p = m_pict;
    const int v = std::max(param, 0);
    if (kw == Kw::PngBlip || kw == Kw::JpegBlip || kw == Kw::DiBitmap || kw == Kw::WBitmap || kw == Kw::OtherBlip) {
        p.kindWord = QByteArray(word.data(), qsizetype(word.size()));
        if (hasParam)
            p.kindWord += QByteArray::number(param);
    }
    switch (kw) {
    case Kw::PngBlip: p.kind = kw; p.kindName = QStringLiteral("PNG"); break;
    case Kw::JpegBlip: p.kind = kw; p.kindName = QStringLiteral("JPEG"); break;
    case Kw::DiBitmap:
    case Kw::WBitmap: p.kind = kw; p.kindName = QStringLiteral("BMP"); break;
    case Kw::OtherBlip:
        p.kind = kw;
        p.kindName = word == "wmetafile" ? QStringLiteral("WMF")
            : word == "emfblip"          ? QStringLiteral("EMF")
            : word == "macpict"          ? QStringLiteral("PICT")
                                         : QStringLiteral("OS/2");
        break;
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

bool isDoubleByteCodePage(int cp)
{
    return cp == 932 || cp == 936 || cp == 949 || cp == 950 || cp == 54936;
}

void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    QString text;
    if (m_bytesHigh) {
        const int cp = codePage();
        // Some Chinese writers leave a Chinese font at charset 0 and still write its text in the
        // document's code page: bytes that read as whole characters there are taken as such, and
        // anything else (a lone cp1252 bullet, say) as cp1252.
        if (cp == 1252 && isDoubleByteCodePage(m_docCodePage)) {
            bool clean = false;
            text = m_codePages.decode(m_bytes, m_docCodePage, &clean);
            clean = clean && std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x2e80; });
            if (!clean)
                text = m_codePages.decode(m_bytes, cp);
        } else {
            text = m_codePages.decode(m_bytes, cp);
        }
    } else {
        text = QString::fromLatin1(m_bytes);
    }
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
    // Characters with a structural meaning in QTextDocument, or none at all, are not text here.
    const auto unwanted = [](QChar ch) {
        const char16_t u = ch.unicode();
        return (u < 0x20 && u != u'\t') || u == QChar::ObjectReplacementCharacter
            || u == QChar::ParagraphSeparator || u == 0x7f;
    };
    if (g.dest == Dest::FieldInst) {
        if (g.field < 0)
            return;
        QString &instruction = m_fields[std::size_t(g.field)].instruction;
        if (instruction.size() < 4096)
            std::copy_if(text.begin(), text.end(), std::back_inserter(instruction),
                         [&unwanted](QChar ch) { return !unwanted(ch); });
        return;
    }
    if (g.dest != Dest::Text)
        return;
    if (g.chr.hidden) {
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); }))
            lose(QStringLiteral("隐藏文字"));
        return;
    }
    const int level = paraLevel();
    if (level < int(m_tables.size()) && m_tables.back().row.cells > 0
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; }))
        return; // blanks between the cells of a row, outside any cell
    syncLevel(level);
    if (!m_run.isEmpty() && !(m_runState == g.chr))
        flushRun();
    materializeBreak();
    if (m_run.isEmpty())
        m_runState = g.chr;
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
    if (c.field > 0 && std::size_t(c.field) <= m_fields.size()) {
        const QString instruction = m_fields[std::size_t(c.field) - 1].instruction.trimmed();
        f.setProperty(richtext::FieldInstructionProperty, instruction);
        f.setProperty(richtext::FieldIdProperty, c.field);
        if (const QString href = richtext::hyperlinkTarget(instruction); !href.isEmpty()) {
            f.setAnchor(true);
            f.setAnchorHref(href);
        }
    }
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
    m_markerText.clear();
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
        // The marker the writer put before the first item tells numbers and letters from bullets.
        QTextListFormat::Style style = QTextListFormat::ListDisc;
        if (!m_markerText.isEmpty()) {
            if (std::all_of(m_markerText.begin(), m_markerText.end(), [](QChar c) { return c.isDigit(); }))
                style = QTextListFormat::ListDecimal;
            else if (m_markerText.size() == 1 && m_markerText[0].isLower())
                style = QTextListFormat::ListLowerAlpha;
            else if (m_markerText.size() == 1 && m_markerText[0].isUpper())
                style = QTextListFormat::ListUpperAlpha;
        }
        lf.setStyle(style);
        lf.setIndent(level + 1);
        m_lists[level] = m_cursor.createList(lf);
    }
    std::fill(m_lists.begin() + level + 1, m_lists.end(), nullptr);
    m_prevItem = true;
}

int Reader::paraLevel() const
{
    const ParaState &p = m_stack.empty() ? m_finalPara : m_stack.back().para;
    return p.inTable ? std::max(p.itap, 1) : 0;
}

Output Reader::saveOutput() const
{
    return Output{m_cursor, m_pendingBreak, m_blockHasContent, m_paraHasMarker, m_prevItem, m_lists};
}

void Reader::restoreOutput(const Output &o)
{
    m_cursor = o.cursor;
    m_pendingBreak = o.pendingBreak;
    m_blockHasContent = o.blockHasContent;
    m_paraHasMarker = o.paraHasMarker;
    m_prevItem = o.prevItem;
    m_lists = o.lists;
}

// Makes text go where a paragraph of this table depth belongs: tables deeper than that are
// finished, missing ones begun, and (openCell) a cell of the innermost one is open.
void Reader::syncLevel(int level, bool openCell)
{
    level = std::clamp(level, 0, 16);
    while (int(m_tables.size()) > level)
        endTable();
    while (int(m_tables.size()) < level) {
        // A nested table sits in a cell of the table around it.
        if (!m_tables.empty() && !m_tables.back().inCell)
            startCell();
        beginTable();
    }
    if (level > 0 && openCell && !m_tables.back().inCell)
        startCell();
}

// Runs a removal of table rows or a whole table, which starts at the end of the paragraph before
// them. Where that paragraph is empty, Qt drops it and the paragraph after it takes its place,
// so its alignment, spacing and list would be lost; a character stands in it meanwhile.
template <typename Remove>
void removeAfterParagraph(QTextDocument &doc, int paragraphEnd, Remove &&remove)
{
    QTextCursor stand(&doc);
    stand.setPosition(paragraphEnd);
    stand.insertText(QStringLiteral(" "), QTextCharFormat());
    remove();
    stand.setPosition(paragraphEnd);
    stand.setPosition(paragraphEnd + 1, QTextCursor::KeepAnchor);
    stand.removeSelectedText();
}

void Reader::beginTable()
{
    flushRun();
    TableBuild t;
    t.outer = saveOutput();
    t.table = m_cursor.insertTable(1, 1);
    m_tables.push_back(std::move(t));
}

void Reader::startCell()
{
    flushRun();
    TableBuild &t = m_tables.back();
    QTextTable &table = *t.table;
    const int row = int(t.rows.size());
    // Rows are added a growing number at a time, the spare ones removed when the table is shaped:
    // adding rows makes Qt map the whole table's cells again at the next look-up.
    if (row >= table.rows())
        table.appendRows(std::max(row + 1 - table.rows(), std::min(table.rows(), 1024)));
    QTextCursor at;
    if (t.row.cells < kMaxColumns) {
        if (t.row.cells >= table.columns())
            table.appendColumns(t.row.cells + 1 - table.columns());
        at = table.cellAt(row, t.row.cells).firstCursorPosition();
    } else {
        // Cells past the widest row a table may have join the last one.
        at = table.cellAt(row, kMaxColumns - 1).lastCursorPosition();
        at.insertBlock();
    }
    t.cellStart = at;
    t.cellStart.setKeepPositionOnInsert(true);
    t.inCell = true;
    restoreOutput(Output{at});
}

void Reader::endCell()
{
    TableBuild &t = m_tables.back();
    if (!t.inCell)
        return;
    flushRun();
    if (!m_pendingBreak)
        applyParagraph(m_stack.empty() ? m_finalPara : top().para);
    // The cell's paragraph is ended: a \page after it has nothing to end.
    m_blockHasContent = false;
    t.inCell = false;
    t.row.cells = std::min(t.row.cells + 1, kMaxColumns);
}

void Reader::endCellAt(int level)
{
    syncLevel(level);
    endCell();
}

void Reader::endRowAt(int level)
{
    if (m_tables.empty())
        return;
    syncLevel(std::min(level, int(m_tables.size())), false);
    TableBuild &t = m_tables.back();
    // Text after the last \cell of a row still belongs to a cell of it.
    if (t.inCell) {
        if (m_blockHasContent || m_pendingBreak || m_cursor.position() != t.cellStart.position())
            endCell();
        else
            t.inCell = false;
    }
    if (t.row.cells == 0)
        return;
    t.row.def = m_rowDef;
    t.rows.push_back(t.row);
    t.row = RowBuild{};
}

void Reader::endTable()
{
    {
        TableBuild &t = m_tables.back();
        if (t.inCell)
            endCell();
        if (t.row.cells > 0) {
            t.row.def = m_rowDef;
            t.rows.push_back(t.row);
        }
    }
    TableBuild t = std::move(m_tables.back());
    m_tables.pop_back();
    flushRun();
    restoreOutput(t.outer);
    if (t.rows.empty()) {
        // Removing every column removes the table.
        QTextTable *table = t.table;
        removeAfterParagraph(*table->document(), table->firstPosition() - 1,
                             [table] { table->removeColumns(0, table->columns()); });
        return;
    }
    shapeTable(t);
}

namespace {

// A cell's place in the table: its first row and column and how many of each it covers.
struct Placed {
    int row = 0, column = 0, rows = 1, columns = 1;
    int readColumn = 0; // where its content was read, in its first row
    int shade = 0;
};

} // namespace

// Copies the paragraphs, nested tables and list membership of a table cell to the cursor, structure
// by structure. It walks the cell's blocks rather than its frames: while the reader's edit block is
// open, Qt has not yet put the tables made in it into the document's tree of frames. A nested table
// begins with a block whose format names the table.
class ContentCopier {
public:
    explicit ContentCopier(QTextCursor at) : m_at(std::move(at)) {}

    void copy(const QTextTable &within, const QTextTableCell &cell)
    {
        const QTextDocument &doc = *within.document();
        const int last = cell.lastPosition();
        bool newBlock = false; // the cursor's block already holds a copied paragraph
        for (QTextBlock b = doc.findBlock(cell.firstPosition()); b.isValid() && b.position() <= last;) {
            const auto *table = qobject_cast<const QTextTable *>(doc.objectForFormat(b.charFormat()));
            if (table && table != &within && b.position() == table->firstPosition()) {
                copyTable(*table);
                newBlock = false;
                b = doc.findBlock(table->lastPosition() + 1);
                continue;
            }
            QTextBlockFormat bf = b.blockFormat();
            bf.clearProperty(QTextFormat::ObjectIndex);
            // The first paragraph of a cell keeps its block's character format: a table keeps the
            // cell's format, spans included, there.
            if (newBlock)
                m_at.insertBlock(bf, b.charFormat());
            else
                m_at.setBlockFormat(bf);
            newBlock = true;
            if (QTextList *list = b.textList()) {
                auto [place, added] = m_lists.try_emplace(list, nullptr);
                if (added)
                    place->second = m_at.createList(list->format());
                else
                    place->second->add(m_at.block());
            }
            for (auto run = b.begin(); !run.atEnd(); ++run) {
                const QTextFragment f = run.fragment();
                if (f.isValid())
                    m_at.insertText(f.text(), f.charFormat());
            }
            b = b.next();
        }
    }

private:
    void copyTable(const QTextTable &source)
    {
        QTextTable *table = m_at.insertTable(source.rows(), source.columns(), source.format());
        for (int r = 0; r < source.rows(); ++r) {
            for (int c = 0; c < source.columns(); ++c) {
                const QTextTableCell from = source.cellAt(r, c);
                if (from.row() != r || from.column() != c)
                    continue;
                if (from.rowSpan() > 1 || from.columnSpan() > 1)
                    table->mergeCells(r, c, from.rowSpan(), from.columnSpan());
                QTextTableCell to = table->cellAt(r, c);
                to.setFormat(from.format());
                m_at = to.firstCursorPosition();
                copy(source, from);
            }
        }
        m_at.setPosition(table->lastPosition() + 1);
    }

    QTextCursor m_at;
    std::unordered_map<const QTextList *, QTextList *> m_lists;
};

void Reader::shapeTable(TableBuild &t)
{
    // The columns are cut wherever any row has a cell edge.
    std::vector<std::vector<int>> rowEdges(t.rows.size());
    std::vector<int> grid;
    const RowDef *lastDef = nullptr;
    bool border = false;
    int gap = 108;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const RowDef &def = !t.rows[r].def.cells.empty() || !lastDef ? t.rows[r].def : *lastDef;
        if (!def.cells.empty())
            lastDef = &def;
        border = border || def.border;
        gap = def.gap;
        std::vector<int> &edges = rowEdges[r];
        int previous = std::numeric_limits<int>::min();
        for (int i = 0; i < t.rows[r].cells; ++i) {
            // A cell past the row's definition gets an inch, within the bounds a written edge is read in.
            const std::size_t at = std::size_t(i);
            int edge = at < def.cells.size() ? def.cells[at].right : (i == 0 ? 1440 : std::min(previous, kMaxTwips - 1440) + 1440);
            if (at < def.cells.size())
                border = border || def.cells[at].border;
            if (edge <= previous)
                edge = previous + 1;
            edges.push_back(edge);
            previous = edge;
        }
        grid.insert(grid.end(), edges.begin(), edges.end());
    }
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    const bool byEdges = !grid.empty() && grid.size() <= std::size_t(kMaxColumns);
    std::size_t columns = grid.size();
    if (!byEdges) {
        columns = 1;
        for (const RowBuild &row : t.rows)
            columns = std::max(columns, std::size_t(row.cells));
    }
    const auto columnOf = [&grid](int edge) {
        return int(std::lower_bound(grid.begin(), grid.end(), edge) - grid.begin());
    };

    // Place every cell; merged continuations widen or lengthen the cell they continue.
    std::vector<Placed> placed;
    std::vector<int> above(columns, -1); // per column: the placed cell a vertical merge continues
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        RowBuild &row = t.rows[r];
        const RowDef &def = row.def.cells.empty() && r > 0 ? t.rows[r - 1].def : row.def;
        int next = 0;
        int lastPlaced = -1;     // the cell the previous one of this row went into
        bool lastCovered = false; // ... as the continuation of a vertical merge
        for (int i = 0; i < row.cells; ++i) {
            const CellDef cd = std::size_t(i) < def.cells.size() ? def.cells[std::size_t(i)] : CellDef{};
            const int first = next;
            const int last = byEdges ? columnOf(rowEdges[r][std::size_t(i)]) : i;
            next = last + 1;
            if (first > last || first >= int(columns))
                continue;
            if (cd.hCont && lastPlaced >= 0) {
                // A horizontal merge widens the cell it continues (in the row that cell starts in).
                if (!lastCovered) {
                    Placed &p = placed[std::size_t(lastPlaced)];
                    p.columns = std::max(p.columns, last - p.column + 1);
                    for (int c = first; c <= last; ++c)
                        above[std::size_t(c)] = above[std::size_t(p.column)];
                }
                continue;
            }
            if (cd.vCont && above[std::size_t(first)] >= 0) {
                const int owner = above[std::size_t(first)];
                Placed &p = placed[std::size_t(owner)];
                if (p.column == first && p.row + p.rows == int(r)) {
                    ++p.rows;
                    lastPlaced = owner;
                    lastCovered = true;
                    continue;
                }
            }
            lastCovered = false;
            Placed p{int(r), first, 1, last - first + 1, i, cd.shade};
            placed.push_back(p);
            lastPlaced = int(placed.size()) - 1;
            for (int c = first; c <= last; ++c)
                above[std::size_t(c)] = cd.vFirst || cd.vCont ? lastPlaced : -1;
        }
    }

    QTextTableFormat tf;
    tf.setCellSpacing(0);
    tf.setCellPadding(gap / 15.0);
    tf.setBorderCollapse(true);
    tf.setBorder(border ? 1 : 0);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setBorderBrush(QColor(Qt::black));
    if (byEdges) {
        QList<QTextLength> widths;
        QList<int> twips;
        // Edges are measured from the row's left side, which is 0 for nearly every writer.
        int left = 0;
        for (const int edge : grid) {
            widths.append(QTextLength(QTextLength::FixedLength, std::max(15, edge - left) / 15.0));
            twips.append(edge);
            left = edge;
        }
        tf.setColumnWidthConstraints(widths);
        tf.setProperty(richtext::TableColumnTwipsProperty, QVariant::fromValue(twips));
    }
    // Nearly every table has one cell to a column in every row, as it was read.
    QTextTable *read = t.table;
    if (const int rows = int(t.rows.size()); read->rows() > rows)
        removeAfterParagraph(*read->document(), read->cellAt(rows, 0).firstPosition() - 1,
                             [read, rows] { read->removeRows(rows, read->rows() - rows); });
    bool asRead = read->columns() == int(columns) && placed.size() == t.rows.size() * columns;
    for (const Placed &p : placed)
        asRead = asRead && p.rows == 1 && p.columns == 1 && p.column == p.readColumn;
    QTextTable *table = read;
    if (asRead) {
        table->setFormat(tf);
    } else {
        QTextCursor after(m_cursor);
        after.setPosition(read->lastPosition() + 1);
        table = after.insertTable(int(t.rows.size()), int(columns), tf);
        for (const Placed &p : placed)
            if (p.rows > 1 || p.columns > 1)
                table->mergeCells(p.row, p.column, p.rows, p.columns);
    }
    for (const Placed &p : placed) {
        const QTextTableCell cell = table->cellAt(p.row, p.column);
        if (p.shade > 0 && std::size_t(p.shade) < m_colours.size() && m_colours[std::size_t(p.shade)].isValid()) {
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            cf.setBackground(m_colours[std::size_t(p.shade)]);
            QTextTableCell(cell).setFormat(cf);
        }
        if (asRead)
            continue;
        const QTextTableCell content = read->cellAt(p.row, p.readColumn);
        if (content.lastPosition() > content.firstPosition())
            ContentCopier(cell.firstCursorPosition()).copy(*read, content);
    }
    if (!asRead)
        removeAfterParagraph(*read->document(), read->firstPosition() - 1,
                             [read] { read->removeColumns(0, read->columns()); });
    m_cursor.setPosition(table->lastPosition() + 1);
    m_pendingBreak = false;
    m_blockHasContent = false;
    m_paraHasMarker = false;
    m_prevItem = false;
    m_lists.fill(nullptr);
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

void Reader::finishPicture(bool closed)
{
    Picture p = std::exchange(m_pict, Picture{});
    m_pictDepth = 0;
    if (m_stack.empty() || top().dest != Dest::Text || top().chr.hidden)
        return;
    QImage image;
    switch (p.kind) {
    case Kw::PngBlip: image = loadImage(p.data, "PNG"); break;
    case Kw::JpegBlip: image = loadImage(p.data, "JPEG"); break;
    case Kw::DiBitmap: image = loadDib(p.data); break;
    case Kw::WBitmap: image = loadWBitmap(p); break;
    default: break;
    }
    // Goal sizes are twips; without them the picture's own pixels (or, for a metafile, its
    // extent in hundredths of a millimetre) are its size.
    double width = 0, height = 0;
    if (p.goalw > 0)
        width = p.goalw / 15.0;
    else if (!image.isNull())
        width = image.width();
    else if (p.picw > 0)
        width = p.kind == Kw::OtherBlip ? p.picw * 96.0 / 2540 : p.picw;
    if (p.goalh > 0)
        height = p.goalh / 15.0;
    else if (!image.isNull())
        height = image.height();
    else if (p.pich > 0)
        height = p.kind == Kw::OtherBlip ? p.pich * 96.0 / 2540 : p.pich;
    if (p.scalex > 0)
        width = width * p.scalex / 100.0;
    if (p.scaley > 0)
        height = height * p.scaley / 100.0;
    width = std::clamp(width, 0.0, 20000.0);
    height = std::clamp(height, 0.0, 20000.0);
    if (image.isNull()) {
        if (width <= 0)
            width = height > 0 ? height : 96;
        if (height <= 0)
            height = width;
        // Pictures of one kind and size share one box.
        const std::tuple key{p.kindName, int(width), int(height)};
        auto it = m_boxes.find(key);
        if (it == m_boxes.end())
            it = m_boxes.emplace(key, richtext::pictureBox(p.kindName, width, height)).first;
        image = it->second;
    }
    const int level = paraLevel();
    syncLevel(level);
    flushRun();
    materializeBreak();
    const bool keep = p.kind == Kw::PngBlip || p.kind == Kw::JpegBlip;
    richtext::insertPicture(m_cursor, image, keep ? p.data : QByteArray(),
                            p.kind == Kw::JpegBlip ? QStringLiteral("jpeg") : QStringLiteral("png"), width, height);
    // The format of the character before the cursor: the picture just inserted.
    const QTextImageFormat inserted = m_cursor.charFormat().toImageFormat();
    QTextCursor made(m_cursor);
    made.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    QByteArray group;
    if (closed && p.start >= 0 && p.start < m_pos) {
        // The group as the file holds it, from its brace to its brace, to be written back as it was.
        group = "{" + m_data.sliced(p.start, m_pos - p.start).toByteArray();
        if (!isWholeGroup(group))
            group.clear();
    }
    if (group.isEmpty()) {
        // A file cut short inside the picture: what was read of it, in a group of its own.
        group = "{\\pict";
        if (!p.kindWord.isEmpty())
            group += "\\" + p.kindWord;
        for (const auto &[name, value] : {std::pair{"\\picw", p.picw}, std::pair{"\\pich", p.pich},
                                          std::pair{"\\picwgoal", p.goalw}, std::pair{"\\pichgoal", p.goalh}})
            if (value > 0)
                group += name + QByteArray::number(value);
        group += ' ' + p.data.toHex() + '}';
    }
    f.setProperty(richtext::PictureRtfProperty, group);
    f.setProperty(richtext::PictureRtfSizeProperty, QSizeF(inserted.width(), inserted.height()));
    f.setProperty(richtext::PictureKindProperty, p.kindName.isEmpty() ? QStringLiteral("?") : p.kindName);
    if (p.embedded) {
        f.setProperty(richtext::EmbeddedNameProperty, QString::fromUtf8(p.embeddedName));
        f.setProperty(richtext::EmbeddedDataProperty, p.embeddedData);
    }
    made.mergeCharFormat(f);
    m_blockHasContent = true;
}

// Whether the bytes are one group that ends where they end, read as a reader reads them on their own
// (escaped braces and \bin data do not count).
bool isWholeGroup(QByteArrayView g)
{
    int depth = 0;
    const qsizetype n = g.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = g[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                return i == n - 1;
        } else if (c == '\\' && i + 1 < n) {
            if (!isLetter(g[i + 1])) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && isLetter(g[j]))
                ++j;
            const bool bin = QByteArrayView(g.data() + i + 1, j - i - 1) == "bin";
            const bool negative = j + 1 < n && g[j] == '-' && isDigit(g[j + 1]);
            if (negative)
                ++j;
            qint64 value = 0;
            while (j < n && isDigit(g[j])) {
                if (value < (qint64(1) << 40))
                    value = value * 10 + (g[j] - '0');
                ++j;
            }
            if (j < n && g[j] == ' ')
                ++j;
            if (bin && !negative)
                j += std::min<qint64>(value, n - j);
            i = j - 1;
        }
    }
    return false;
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

bool read(QByteArrayView data, QTextDocument &doc, QStringList *lost)
{
    const qsizetype start = rtfStart(data);
    if (start < 0)
        return false;
    // Loading is not an edit the user could undo.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    Reader reader(data, doc);
    reader.run(start);
    if (lost)
        *lost = reader.lost();
    doc.setUndoRedoEnabled(undo);
    return true;
}

} // namespace richtext::rtf
