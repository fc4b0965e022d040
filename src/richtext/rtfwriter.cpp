// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/rtf.h"
#include "richtext/documenttext.h"
#include "richtext/richtext.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <utility>

namespace richtext::rtf {
namespace {

// Hex lines of pictures are wrapped so the file stays readable in a text editor.
constexpr int kHexLine = 128;

bool isCjk(char32_t c)
{
    return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af) || (c >= 0xf900 && c <= 0xfaff)
        || (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xffef) || (c >= 0x20000 && c <= 0x3ffff);
}

bool hasCjk(QStringView text)
{
    for (const char32_t c : text.toUcs4())
        if (isCjk(c))
            return true;
    return false;
}

// Families whose Latin names do not show they are Chinese, Japanese or Korean fonts.
bool isCjkFamily(const QString &family)
{
    if (hasCjk(family))
        return true;
    static const char *const hints[] = {"CJK", "SimSun", "SimHei", "YaHei", "KaiTi", "FangSong", "Song",
                                        "Hei", "Kai", "Ming", "WenQuanYi", "PingFang", "Source Han",
                                        "Mincho", "Gothic", "Gulim", "Batang"};
    for (const char *hint : hints)
        if (family.contains(QLatin1StringView(hint), Qt::CaseInsensitive))
            return true;
    return false;
}

int twips(double px)
{
    return int(std::lround(std::clamp(px, -10000.0, 10000.0) * 15));
}

class Writer {
public:
    // Holds a reference to the document, so the document must outlive the writer; one writer
    // writes one document, since fonts, colours and counters build up across a run.
    explicit Writer(const QTextDocument &doc) : m_doc(doc) {}
    QByteArray run();

private:
    void collect();
    void header();
    void items(QTextFrame::iterator begin, QTextFrame::iterator end, int level);
    void table(const QTextTable *table, int level);
    void rowDefinition(const QTextTable *table, int row, const std::vector<int> &edges);
    void paragraph(const QTextBlock &block, int level);
    void fieldGroup(const QTextCharFormat &f, const std::vector<QTextFragment> &run);
    void listMarker(const QTextBlock &block, const QTextList *list);
    void textRun(const QTextCharFormat &format, QStringView text);
    void picture(const QTextImageFormat &format);

    void word(std::string_view w);
    void word(std::string_view w, qint64 n);
    void literal(char c);
    void hexByte(uchar b);
    void text(QStringView s, bool fontName = false);
    void unicode(char16_t c, const QByteArray &fallback);
    const QByteArray &gbk(char16_t c);

    QString family(const QTextCharFormat &f) const;
    int halfPoints(const QTextCharFormat &f) const;
    int colourIndex(const QBrush &brush) const;
    void addColour(const QBrush &brush);

    const QTextDocument &m_doc;
    QByteArray m_out;
    bool m_delimit = false; // a control word was written that a letter, digit or space would extend
    int m_uc = 1;           // the \uc in effect: fallback bytes after each \u
    QStringEncoder m_gbk{"GBK"};
    QHash<char16_t, QByteArray> m_gbkCache;

    // Parallel lists: m_fonts[i] is the name and m_fontCjk[i] the CJK flag of font \fi, and
    // m_fontIndex maps a name back to i.
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<bool> m_fontCjk;
    // Counts tables written so far; table() compares it before and after a row's cells to tell
    // whether a nested table was written.
    int m_tablesWritten = 0;
    // Stays -1 until listMarker() first needs the Symbol font, which then takes the next free font
    // number.
    int m_symbolFont = -1;
    // Colour m_colours[i] is \colortbl entry i + 1, and m_colourIndex maps an RGB value to that
    // number.
    QList<QRgb> m_colours;
    QHash<QRgb, int> m_colourIndex;
};

// Writes the word without a delimiter and sets m_delimit, so that literal() adds a space only when
// the next character would be read as part of the word or its number.
void Writer::word(std::string_view w)
{
    m_out += '\\';
    m_out.append(w.data(), qsizetype(w.size()));
    m_delimit = true;
}

// The number is appended directly, so word("fs", 24) gives "\fs24"; negative values keep their '-'
// sign, as in "\fi-360".
void Writer::word(std::string_view w, qint64 n)
{
    word(w);
    m_out += QByteArray::number(n);
}

// A space after a control word is swallowed by the reader as its delimiter, so adding one before a
// letter, digit, space or '-' keeps the visible text unchanged; other characters end the word by
// themselves.
void Writer::literal(char c)
{
    if (m_delimit && (std::isalnum(uchar(c)) || c == ' ' || c == '-'))
        m_out += ' ';
    m_delimit = false;
    m_out += c;
}

// A \'hh control symbol needs no delimiter, so m_delimit is cleared; 0xb7 becomes "\'b7".
void Writer::hexByte(uchar b)
{
    static const char digits[] = "0123456789abcdef";
    m_out += "\\'";
    m_out += digits[b >> 4];
    m_out += digits[b & 15];
    m_delimit = false;
}

// Each character is encoded once and cached, including failures; a character the codec cannot
// encode, or that encodes to nothing, caches "?".
const QByteArray &Writer::gbk(char16_t c)
{
    auto it = m_gbkCache.find(c);
    if (it != m_gbkCache.end())
        return *it;
    QByteArray bytes;
    if (m_gbk.isValid()) {
        const QChar ch(c);
        bytes = m_gbk.encode(QStringView(&ch, 1));
        if (m_gbk.hasError() || bytes.isEmpty())
            bytes = "?";
        // Clears the encoder's error and state so that one failing character does not mark every
        // later one as failed.
        m_gbk.resetState();
    } else {
        bytes = "?";
    }
    return *m_gbkCache.insert(c, bytes);
}

void Writer::unicode(char16_t c, const QByteArray &fallback)
{
    if (fallback.size() != m_uc) {
        m_uc = int(fallback.size());
        word("uc", m_uc);
    }
    word("u", qint16(c));
    for (const char b : fallback) {
        // Readers without \u support see these bytes in the GBK of \ansicpg936.
        if (uchar(b) < 0x80 && b != '\\' && b != '{' && b != '}' && uchar(b) >= 0x20)
            literal(b);
        else
            hexByte(uchar(b));
    }
}

void Writer::text(QStringView s, bool fontName)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            if (c == '\\' || c == '{' || c == '}') {
                m_out += '\\';
                m_out += char(c);
                m_delimit = false;
            } else if (c == ';' && fontName) {
                hexByte(';'); // a semicolon would end the font table entry
            } else if (c == '\t') {
                word("tab");
            } else if (c >= 0x20) {
                literal(char(c));
            }
            continue;
        }
        // In a font name only \uN is text; words such as \line mean nothing there.
        switch (fontName ? 0 : c) {
        case QChar::LineSeparator: word("line"); continue;
        case QChar::ParagraphSeparator: word("par"); continue;
        case QChar::ObjectReplacementCharacter: continue;
        case 0xa0: m_out += "\\~"; m_delimit = false; continue;
        case 0xad: m_out += "\\-"; m_delimit = false; continue;
        case 0x2011: m_out += "\\_"; m_delimit = false; continue;
        default: break;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            // GBK has no characters outside the BMP: both halves fall back to '?'.
            unicode(c, "?");
            unicode(s[++i].unicode(), "?");
        } else if (QChar::isSurrogate(c)) {
            unicode(0xfffd, "?");
        } else {
            unicode(c, gbk(c));
        }
    }
}

// Tries, in order, the first entry of the format's family list, the single FontFamily property,
// and the document's default family; the result is the key into m_fontIndex.
QString Writer::family(const QTextCharFormat &f) const
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    if (const QString single = f.stringProperty(QTextFormat::FontFamily); !single.isEmpty())
        return single;
    return m_doc.defaultFont().family();
}

// Uses the format's size, then the default font's, then 12 pt, and doubles it for \fs: 10.5 pt
// gives 21. The result is clamped to 1..3276.
int Writer::halfPoints(const QTextCharFormat &f) const
{
    double pt = f.fontPointSize();
    if (pt <= 0)
        pt = m_doc.defaultFont().pointSizeF();
    if (pt <= 0)
        pt = 12;
    return std::clamp(int(std::lround(pt * 2)), 1, 3276);
}

// Returns 0, the "auto" entry, for no brush, an invalid colour, or a colour that collect() did not
// register.
int Writer::colourIndex(const QBrush &brush) const
{
    if (brush.style() == Qt::NoBrush || !brush.color().isValid())
        return 0;
    return m_colourIndex.value(brush.color().rgb(), 0);
}

void Writer::addColour(const QBrush &brush)
{
    if (brush.style() == Qt::NoBrush || !brush.color().isValid())
        return;
    const QRgb rgb = brush.color().rgb();
    if (m_colourIndex.contains(rgb))
        return;
    m_colours.append(rgb);
    // The first colour added gets 1 and the second 2, matching the order header() writes them
    // after the leading empty entry.
    m_colourIndex.insert(rgb, int(m_colours.size())); // index 0 is "auto"
}

// Fonts and colours are numbered in tables ahead of the text, so one pass gathers them first.
void Writer::collect()
{
    // A font counts as CJK if its name looks CJK or if any fragment drawn with it holds CJK text;
    // the flag can be set later but is never cleared.
    const auto addFont = [this](const QString &name, bool cjk) {
        auto it = m_fontIndex.find(name);
        if (it == m_fontIndex.end()) {
            it = m_fontIndex.insert(name, int(m_fonts.size()));
            m_fonts.append(name);
            m_fontCjk.append(isCjkFamily(name));
        }
        if (cjk)
            m_fontCjk[*it] = true;
    };
    // The default family is added first so that it is font 0, which the header's \deff0 and
    // textRun's fallback both point at.
    addFont(m_doc.defaultFont().family(), false);
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next()) {
        // A block inside a table registers its cell's background, so rowDefinition() can find it
        // with \clcbpat.
        if (const auto *t = qobject_cast<const QTextTable *>(QTextCursor(b).currentFrame())) {
            const QTextTableCell cell = t->cellAt(b.position());
            if (cell.isValid())
                addColour(cell.format().background());
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            // Image fragments carry no text, so they add no font or colour.
            if (f.isImageFormat())
                continue;
            addFont(family(f), hasCjk(frag.text()));
            addColour(f.foreground());
            addColour(f.background());
        }
    }
}

void Writer::header()
{
    m_out += "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        m_out += '{';
        word("f", i);
        word("fnil");
        // The Symbol font gets charset 2, fonts flagged as CJK get 134, and all others get 0.
        word("fcharset", i == m_symbolFont ? 2 : m_fontCjk[i] ? 134 : 0);
        text(m_fonts[i], true);
        m_out += ";}";
        m_uc = 1;
    }
    // The leading ';' is colour table entry 0, which readers take as the automatic colour.
    m_out += "}\n{\\colortbl;";
    for (const QRgb rgb : std::as_const(m_colours)) {
        word("red", qRed(rgb));
        word("green", qGreen(rgb));
        word("blue", qBlue(rgb));
        m_out += ';';
        m_delimit = false;
    }
    // Clearing m_delimit here keeps the first literal of the body from being preceded by a stray
    // space.
    m_out += "}\n{\\*\\generator Quillet;}\n";
    m_delimit = false;
}

void Writer::listMarker(const QTextBlock &block, const QTextList *list)
{
    // Bullets are drawn in Symbol; the font table, written after the body, names it once a list item
    // was written, and only then: a list paragraph the document does not write leaves no trace.
    if (m_symbolFont < 0) {
        m_symbolFont = int(m_fonts.size());
        m_fonts.append(QStringLiteral("Symbol"));
        m_fontCjk.append(false);
    }
    const QTextListFormat lf = list->format();
    // The list's indent of 1 or more maps to a level from 0 to 8; indent 2 gives level 1, written
    // as \ilvl1 \fi-360 \li720.
    const int level = std::clamp(lf.indent() - 1, 0, 8);
    const char *numbering = nullptr;
    switch (lf.style()) {
    case QTextListFormat::ListDecimal: numbering = "pndec"; break;
    case QTextListFormat::ListLowerAlpha: numbering = "pnlcltr"; break;
    case QTextListFormat::ListUpperAlpha: numbering = "pnucltr"; break;
    case QTextListFormat::ListLowerRoman: numbering = "pnlcrm"; break;
    case QTextListFormat::ListUpperRoman: numbering = "pnucrm"; break;
    default: break;
    }
    // Old-style \pn numbering needs no list table and is understood by every reader; \ilvl keeps
    // the level for readers that look for it.
    m_out += "{";
    word("pntext");
    if (numbering) {
        // \pntext holds the marker as plain text for readers that ignore \pn: for a numbered list
        // this is Qt's item text (such as "3."), and for a bullet list it is the bullet byte in
        // Symbol.
        text(list->itemText(block));
    } else {
        word("f", m_symbolFont);
        hexByte(0xb7);
    }
    word("tab");
    // \* makes \pn an ignorable destination, so readers that do not know it skip the whole group.
    m_out += "}{\\*";
    if (numbering) {
        word("pn");
        word("pnlvlbody");
        word(numbering);
        word("pnstart", 1);
        word("pnindent", 0);
        m_out += "{";
        word("pntxta");
        // \pntxta gives the text written after each number.
        literal('.');
        m_out += "}}";
    } else {
        word("pn");
        word("pnlvlblt");
        word("pnf", m_symbolFont);
        word("pnindent", 0);
        m_out += "{";
        word("pntxtb");
        hexByte(0xb7);
        m_out += "}}";
    }
    // The marker groups end with braces, so no delimiter is needed before the next word.
    m_delimit = false;
    if (level > 0)
        word("ilvl", level);
    // A hanging indent of 360 twips puts the marker left of the text, which starts 360 twips
    // further in for each level.
    word("fi", -360);
    word("li", 360 * (level + 1));
}

// Writes the paragraph properties after \pard, which resets the ones inherited from before, and
// then writes the runs; the caller writes \par or \cell.
void Writer::paragraph(const QTextBlock &block, int level)
{
    const QTextBlockFormat bf = block.blockFormat();
    // \intbl marks every paragraph inside a table; \itap is needed only from nesting depth 2.
    word("pard");
    if (level > 0) {
        word("intbl");
        if (level > 1)
            word("itap", level);
    }
    // AlignTrailing without AlignAbsolute is treated as right, as it is for left-to-right text.
    const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        word("qc");
    else if (align & Qt::AlignJustify)
        word("qj");
    else if ((align & Qt::AlignRight) || ((align & Qt::AlignTrailing) && !(align & Qt::AlignAbsolute)))
        word("qr");
    // A list paragraph takes its indents from listMarker(), so the block's own left margin and
    // first-line indent are not written.
    if (const QTextList *list = block.textList()) {
        listMarker(block, list);
    } else {
        // Block indent steps are turned into pixels with the document's indent width: indent 2 at
        // width 40 px plus no margin gives 80 px, or 1200 twips.
        const double left = bf.leftMargin() + bf.indent() * m_doc.indentWidth();
        if (const int li = twips(left))
            word("li", li);
        if (const int fi = twips(bf.textIndent()))
            word("fi", fi);
    }
    if (const int ri = twips(bf.rightMargin()))
        word("ri", ri);
    if (const int sb = twips(bf.topMargin()); sb > 0)
        word("sb", sb);
    if (const int sa = twips(bf.bottomMargin()); sa > 0)
        word("sa", sa);
    switch (bf.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Qt's proportional height is a percentage, and \sl with \slmult1 counts 240 per single
        // line: 150% gives 360.
        if (const int sl = int(std::lround(std::clamp(bf.lineHeight(), 1.0, 10000.0) * 240 / 100))) {
            word("sl", sl);
            word("slmult", 1);
        }
        break;
    case QTextBlockFormat::FixedHeight:
        if (const int sl = twips(bf.lineHeight()); sl > 0) {
            // A negative \sl asks for exactly that line height; the MinimumHeight case below
            // writes the same value as positive for "at least".
            word("sl", -sl);
            word("slmult", 0);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        if (const int sl = twips(bf.lineHeight()); sl > 0) {
            word("sl", sl);
            word("slmult", 0);
        }
        break;
    default: break;
    }

    // Fragments of one field (or one link) are written inside one field group.
    std::vector<QTextFragment> field;
    QTextCharFormat fieldFormat;
    // The key holds the field id as well as the instruction, so that two adjacent fields with the
    // same instruction stay separate; links are keyed by href, and plain text gets an empty key.
    const auto fieldKey = [](const QTextCharFormat &f) -> QString {
        if (f.hasProperty(richtext::FieldInstructionProperty))
            return QStringLiteral("%1\n%2").arg(f.intProperty(richtext::FieldIdProperty))
                .arg(f.stringProperty(richtext::FieldInstructionProperty));
        if (f.isAnchor() && !f.anchorHref().isEmpty())
            return QStringLiteral("link\n") + f.anchorHref();
        return QString();
    };
    const auto flushField = [&] {
        if (!field.empty())
            fieldGroup(fieldFormat, field);
        field.clear();
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat f = frag.charFormat();
        // Consecutive fragments with equal keys go into one group; a different key closes the
        // current group, and the first fragment's format supplies the instruction.
        if (const QString key = fieldKey(f); !key.isEmpty()) {
            if (!field.empty() && fieldKey(fieldFormat) != key)
                flushField();
            if (field.empty())
                fieldFormat = f;
            field.push_back(frag);
            continue;
        }
        // A plain fragment ends any open field group before it is written.
        flushField();
        if (f.isImageFormat()) {
            // Identical pictures side by side share one fragment.
            for (qsizetype i = 0; i < frag.length(); ++i)
                picture(f.toImageFormat());
        } else {
            textRun(f, frag.text());
        }
    }
    // Closes a field that runs to the end of the paragraph.
    flushField();
}

void Writer::fieldGroup(const QTextCharFormat &f, const std::vector<QTextFragment> &run)
{
    // Fields read from a file keep their instruction as a property, even an empty one; only
    // anchors without that property are turned into HYPERLINK.
    QString instruction = f.stringProperty(richtext::FieldInstructionProperty);
    // A link made here has no instruction of its own; a field read with an empty one keeps it.
    if (!f.hasProperty(richtext::FieldInstructionProperty)) {
        QString href = f.anchorHref();
        // Quotes are removed because the href is written between quotes in the instruction.
        href.remove(u'"');
        instruction = QStringLiteral("HYPERLINK \"%1\"").arg(href);
    }
    m_out += "{\\field{\\*\\fldinst ";
    m_delimit = false;
    text(instruction);
    m_out += "}{\\fldrslt ";
    m_delimit = false;
    m_uc = 1;
    for (const QTextFragment &frag : run) {
        const QTextCharFormat ff = frag.charFormat();
        if (ff.isImageFormat()) {
            for (qsizetype i = 0; i < frag.length(); ++i)
                picture(ff.toImageFormat());
        } else {
            textRun(ff, frag.text());
        }
    }
    m_out += "}}";
    m_delimit = false;
    m_uc = 1;
}

// The blocks and tables of a frame or a cell. level: how deep in tables they are (0: the body).
void Writer::items(QTextFrame::iterator begin, QTextFrame::iterator end, int level)
{
    // frameItems() yields the frame's blocks and child frames in order; each item has either a
    // frame or a block.
    const std::vector<FrameItem> list = frameItems(begin, end);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const FrameItem &item = list[i];
        const bool more = i + 1 < list.size();
        if (item.frame) {
            // Tables go one level deeper; other frames are written inline at the same level.
            if (const auto *t = qobject_cast<const QTextTable *>(item.frame))
                table(t, level + 1);
            else
                items(item.frame->begin(), item.frame->end(), level);
            continue;
        }
        // A document cannot begin a frame with a table: the empty paragraph it keeps before one
        // is not the user's.
        if (i == 0 && more && list[1].frame && item.block.length() <= 1)
            continue;
        paragraph(item.block, level);
        // Every block but the last is ended by \par; the last one gets it only if it is empty and
        // not a cell's only paragraph, since \cell, or the closing brace at the body, ends it.
        if (more || (item.block.length() <= 1 && (level == 0 || i > 0))) {
            // Readers drop the empty paragraph after a closing \par (or before \cell), so an empty
            // last block needs one; a cell's only paragraph is the cell itself.
            word("par");
            m_out += '\n';
            m_delimit = false;
        }
    }
}

// Where each column of a table ends, in twips from the row's left side.
std::vector<int> columnEdges(const QTextTable *table, double pageWidthPx)
{
    const QTextTableFormat tf = table->format();
    const int columns = table->columns();
    std::vector<int> edges;
    // Column widths kept from a file are reused only if there is exactly one per column; otherwise
    // the edges are worked out from the width constraints.
    const QList<int> kept = tf.property(richtext::TableColumnTwipsProperty).value<QList<int>>();
    if (kept.size() == columns) {
        edges.assign(kept.begin(), kept.end());
        return edges;
    }
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    // Columns without a fixed or percentage width share the page width equally: on a 600 px page,
    // 3 such columns are 200 px each, giving edges 3000, 6000 and 9000.
    const double fallback = std::max(pageWidthPx, 100.0) / std::max(columns, 1);
    double x = 0;
    for (int c = 0; c < columns; ++c) {
        double w = fallback;
        if (c < widths.size()) {
            const QTextLength &l = widths[c];
            if (l.type() == QTextLength::FixedLength)
                w = l.rawValue();
            else if (l.type() == QTextLength::PercentageLength)
                w = pageWidthPx * l.rawValue() / 100;
        }
        x += std::max(w, 1.0);
        edges.push_back(twips(x));
    }
    // Each edge is pushed to at least one twip past the one before it, so edges always increase
    // even if rounding gives equal values.
    for (std::size_t i = 1; i < edges.size(); ++i)
        edges[i] = std::max(edges[i], edges[i - 1] + 1);
    return edges;
}

void Writer::rowDefinition(const QTextTable *t, int row, const std::vector<int> &edges)
{
    const QTextTableFormat tf = t->format();
    // \trgaph is half the space between cells, and \trleft moves the row left by the same amount
    // so that cell text lines up with text outside the table.
    const int gap = std::clamp(twips(tf.cellPadding()), 0, 2000);
    word("trowd");
    word("trgaph", gap);
    word("trleft", -gap);
    const bool border = tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None;
    const int shadeless = 0;
    for (int c = 0; c < t->columns();) {
        const QTextTableCell cell = t->cellAt(row, c);
        // last is the final column this cell covers, cut at the table's edge and never before c; a
        // cell spanning columns 1 and 2 at c = 1 gives 2.
        const int last = std::max(c, std::min(cell.column() + std::max(1, cell.columnSpan()), t->columns()) - 1);
        const int shade = colourIndex(cell.format().background());
        const auto define = [&](std::initializer_list<const char *> merges, int edge) {
            for (const char *m : merges)
                word(m);
            if (border) {
                for (const char *side : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"}) {
                    word(side);
                    word("brdrs");
                    word("brdrw", 10);
                }
            }
            if (shade != shadeless)
                word("clcbpat", shade);
            word("cellx", edges[std::size_t(edge)]);
        };
        // A cell that starts on an earlier row is defined as one cell reaching its last column;
        // table() writes one empty cell for it, so both counts agree.
        if (cell.row() < row) {
            // Covered by a cell above: one cell as wide as it, continuing it.
            define({"clvmrg"}, last);
        } else if (last == c) {
            define(cell.rowSpan() > 1 ? std::initializer_list<const char *>{"clvmgf"} : std::initializer_list<const char *>{}, c);
        } else {
            // Each column of a wide cell is a cell merged into the first, so the columns stay as they are.
            define(cell.rowSpan() > 1 ? std::initializer_list<const char *>{"clvmgf", "clmgf"} : std::initializer_list<const char *>{"clmgf"}, c);
            // A wide cell is defined as one \clmgf cell plus one \clmrg cell per extra column, and
            // table() writes one empty cell for each of those extra columns.
            for (int k = c + 1; k <= last; ++k)
                define({"clmrg"}, k);
        }
        c = last + 1;
    }
    m_out += '\n';
    m_delimit = false;
}

void Writer::table(const QTextTable *t, int level)
{
    // When the document has no text width set, 600 px is used as the page width for the column
    // edges.
    const std::vector<int> edges = columnEdges(t, m_doc.textWidth() > 0 ? m_doc.textWidth() : 600);
    ++m_tablesWritten;
    for (int r = 0; r < t->rows(); ++r) {
        const int tablesBefore = m_tablesWritten;
        // In a top-level table, the row definition comes before the row's cells.
        if (level == 1)
            rowDefinition(t, r, edges);
        // Writes an empty paragraph that ends a cell covered by a merge, with the same table
        // markers as paragraph() writes.
        const auto emptyCell = [&] {
            word("pard");
            word("intbl");
            if (level > 1)
                word("itap", level);
            word(level == 1 ? "cell" : "nestcell");
            m_out += '\n';
            m_delimit = false;
        };
        for (int c = 0; c < t->columns();) {
            const QTextTableCell cell = t->cellAt(r, c);
            const int last = std::max(c, std::min(cell.column() + std::max(1, cell.columnSpan()), t->columns()) - 1);
            if (cell.row() < r) {
                // The covered cell of a vertical merge is written empty.
                emptyCell();
            } else {
                // The cell's content is written one level deeper only in the sense that its
                // paragraphs carry \intbl; nested tables inside it go to level + 1 through
                // items().
                items(cell.begin(), cell.end(), level);
                word(level == 1 ? "cell" : "nestcell");
                m_out += '\n';
                m_delimit = false;
                for (int k = c + 1; k <= last; ++k)
                    emptyCell();
            }
            c = last + 1;
        }
        if (level == 1) {
            // A nested table's definition replaced this row's: readers take the one before \row.
            if (m_tablesWritten != tablesBefore)
                rowDefinition(t, r, edges);
            word("row");
        } else {
            // A nested row is defined after its cells, in a group other readers may skip.
            m_out += "{\\*\\nesttableprops";
            rowDefinition(t, r, edges);
            word("nestrow");
            // \nonesttables holds a \par that only readers without nested tables read, so that
            // each nested row ends as a paragraph for them.
            m_out += "}{\\nonesttables\\par}";
        }
        m_out += '\n';
        m_delimit = false;
    }
}

// Each run is its own group, so bold, colour and the rest end with the closing brace and do not
// reach the next run.
void Writer::textRun(const QTextCharFormat &f, QStringView s)
{
    m_out += '{';
    m_delimit = false;
    const int hp = halfPoints(f);
    // A family not in the table falls back to font 0, the default font.
    word("f", m_fontIndex.value(family(f), 0));
    word("fs", hp);
    // Any weight above Medium counts as bold, so DemiBold is written as \b.
    if (f.fontWeight() > QFont::Medium)
        word("b");
    if (f.fontItalic())
        word("i");
    if (f.fontUnderline())
        word("ul");
    if (f.fontStrikeOut())
        word("strike");
    if (const int cf = colourIndex(f.foreground()))
        word("cf", cf);
    if (const int bg = colourIndex(f.background())) {
        // Word takes any colour only as shading; \highlight is what other readers look for.
        word("chcbpat", bg);
        word("highlight", bg);
    }
    switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript: word("super"); break;
    case QTextCharFormat::AlignSubScript: word("sub"); break;
    default: break;
    }
    if (const double offset = f.baselineOffset(); offset != 0) {
        const int n = std::clamp(int(std::lround(std::abs(offset) * hp / 100)), 0, 2000);
        if (n > 0)
            word(offset > 0 ? "up" : "dn", n);
    }
    if (f.boolProperty(richtext::ProtectedProperty))
        word("protect");
    text(s);
    m_out += '}';
    m_delimit = false;
    m_uc = 1; // \uc is part of the group's state
}

void Writer::picture(const QTextImageFormat &f)
{
    const QByteArray kept = f.property(richtext::PictureRtfProperty).toByteArray();
    // Picture RTF kept from reading is reused as written when its recorded size matches the
    // current one within half a pixel.
    if (kept.startsWith("{\\pict") && kept.endsWith('}')) {
        const QSizeF size = f.property(richtext::PictureRtfSizeProperty).toSizeF();
        if (std::abs(size.width() - f.width()) < 0.5 && std::abs(size.height() - f.height()) < 0.5) {
            m_out += kept;
        } else {
            // Resized: the picture is kept, its shown size is what the user made it.
            static const QRegularExpression sizeWords(QStringLiteral(R"(\\pic(?:wgoal|hgoal|scalex|scaley)-?\d* ?)"));
            // Only the text before \bin is edited, since raw binary data after it may contain
            // bytes that look like control words.
            const qsizetype bin = kept.indexOf("\\bin");
            const qsizetype words = bin < 0 ? kept.size() : bin;
            QString head = QString::fromLatin1(kept.first(words));
            // A blank in place of each word keeps what follows it apart from what came before.
            head.replace(sizeWords, QStringLiteral(" "));
            // Offset 6 is just after "{\pict", which the startsWith check above guarantees; the
            // new goal size goes there.
            head.insert(6, QStringLiteral("\\picwgoal%1\\pichgoal%2 ").arg(twips(f.width())).arg(twips(f.height())));
            m_out += head.toLatin1();
            m_out += kept.sliced(words);
        }
        m_delimit = false;
        return;
    }
    QString format;
    // pictureBytes() returns the image data and sets its format; with no bytes the picture is left
    // out entirely.
    const QByteArray bytes = richtext::pictureBytes(m_doc, f, &format);
    if (bytes.isEmpty())
        return;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // QImageReader reads only the header of the buffer for the pixel size; if it cannot, \picw and
    // \pich are skipped and the goal size uses f's size only.
    const QSize pixels = QImageReader(&buffer).size();
    const double width = f.width() > 0 ? f.width() : pixels.width();
    const double height = f.height() > 0 ? f.height() : pixels.height();

    m_out += '{';
    word("pict");
    // Any format other than jpeg is labelled PNG.
    word(format == u"jpeg" ? "jpegblip" : "pngblip");
    if (pixels.isValid()) {
        word("picw", pixels.width());
        word("pich", pixels.height());
    }
    if (width > 0 && height > 0) {
        word("picwgoal", twips(width));
        word("pichgoal", twips(height));
    }
    if (f.hasProperty(richtext::EmbeddedDataProperty)) {
        // The embedded file travels inside its icon: readers that do not know it show the icon.
        for (const auto &[word, data] : {std::pair{"quilletobjname", f.stringProperty(richtext::EmbeddedNameProperty).toUtf8()},
                                         std::pair{"quilletobjdata", f.property(richtext::EmbeddedDataProperty).toByteArray()}}) {
            m_out += "{\\*\\";
            m_out += word;
            m_out += '\n';
            const QByteArray h = data.toHex();
            for (qsizetype i = 0; i < h.size(); i += kHexLine) {
                m_out += QByteArrayView(h).sliced(i, std::min<qsizetype>(kHexLine, h.size() - i));
                m_out += '\n';
            }
            m_out += '}';
        }
    }
    m_out += '\n';
    const QByteArray hex = bytes.toHex();
    for (qsizetype i = 0; i < hex.size(); i += kHexLine) {
        m_out += QByteArrayView(hex).sliced(i, std::min<qsizetype>(kHexLine, hex.size() - i));
        m_out += '\n';
    }
    m_out += '}';
    m_delimit = false;
}

// The body is written first because listMarker() may add the Symbol font to the font table; the
// header is then written and the body appended after it.
QByteArray Writer::run()
{
    collect();
    const QTextFrame *root = m_doc.rootFrame();
    items(root->begin(), root->end(), 0);
    QByteArray body = std::exchange(m_out, QByteArray());
    // The header starts a new output, so the delimiter state left over from the body must not
    // apply to it.
    m_delimit = false;
    header();
    m_out += body;
    // Closes the \rtf1 group opened in header().
    m_out += "}\n";
    return m_out;
}

} // namespace

QByteArray write(const QTextDocument &doc)
{
    return Writer(doc).run();
}

} // namespace richtext::rtf
