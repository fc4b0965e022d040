// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/printengine.h"

#include "printing/pdftext.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <map>

namespace printing {

namespace {

struct LayoutLine {
    qreal top;
    qreal bottom;
    int pos;
};

QList<LayoutLine> layoutLines(const QTextDocument &doc)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    layout->documentSize(); // lays the whole document out
    QList<LayoutLine> lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout *tl = b.layout();
        if (!tl || !b.isVisible())
            continue;
        const qreal blockTop = layout->blockBoundingRect(b).top();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const qreal top = blockTop + line.y();
            lines.append({top, top + line.height(), b.position() + line.textStart()});
        }
    }
    // Cells of a table row come one after the other in the document but side by side on the page.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LayoutLine &a, const LayoutLine &b) { return a.top < b.top; });
    return lines;
}

// The clip given to the layout is pulled in from both edges, so a line that only touches the band
// (ending where the page starts, or starting where it ends) is not drawn again on this page.
constexpr qreal kEdge = 0.5;

// 10 pt in the layout's pixels, so the number keeps its size however the page is scaled (the
// preview draws the printer's pixels onto a screen-sized image).
QFont numberFont(double dpi)
{
    QFont f = QGuiApplication::font();
    f.setPixelSize(std::max(1, qRound(10 * dpi / 72)));
    return f;
}

quint32 glyphOf(const QRawFont &font, char32_t c)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
    return glyphs.size() == 1 ? glyphs.first() : 0;
}

// The PostScript name of a font as a PDF names it: name 6 of the font's naming table, spaces as
// underscores.
QByteArray pdfFontName(const QRawFont &font)
{
    const QByteArray table = font.fontTable("name");
    const auto u16 = [&table](qsizetype at) {
        return at >= 0 && at + 2 <= table.size() ? int(uchar(table[at]) << 8 | uchar(table[at + 1])) : -1;
    };
    const int count = u16(2);
    const int strings = u16(4);
    for (int i = 0; i < count && strings >= 0; ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        const int platform = u16(record);
        const int length = u16(record + 8);
        const int offset = u16(record + 10);
        if (u16(record + 6) != 6 || length < 0 || offset < 0 || strings + offset + length > table.size())
            continue;
        const QByteArray raw = table.sliced(strings + offset, length);
        QByteArray name;
        if (platform == 1) {
            name = raw;
        } else if (platform == 0 || platform == 3) {
            for (qsizetype k = 1; k < raw.size(); k += 2) // UTF-16BE of ASCII
                name += raw[k];
        } else {
            continue;
        }
        return name.replace(' ', '_');
    }
    return {};
}

// Gives the glyphs of the document's characters beyond U+FFFF their text in a font's ToUnicode
// CMap, where the writer left them none. The order of the font's glyphs is only trusted where it
// agrees with every name the writer did give: a glyph it names must be the glyph of that character.
bool nameCharactersBeyondBmp(const PrintLayout::FontGlyphs &drawn, const QSet<char32_t> &beyond, ToUnicodeMap &map)
{
    const QRawFont &font = drawn.font;
    for (const auto &[code, text] : map) {
        if (code == 0)
            continue;
        const QList<uint> ucs4 = text.toUcs4();
        if (code >= quint32(drawn.glyphs.size()) || ucs4.size() != 1 || glyphOf(font, ucs4.first()) != drawn.glyphs[code])
            return false;
    }
    bool any = false;
    for (const char32_t c : beyond) {
        if (!font.supportsCharacter(c))
            continue;
        const qsizetype code = drawn.glyphs.indexOf(glyphOf(font, c));
        if (code <= 0)
            continue;
        QString &text = map[quint32(code)];
        if (!text.isEmpty() && text != QString(QChar(0)))
            continue;
        text = QString::fromUcs4(&c, 1);
        any = true;
    }
    return any;
}

// The PDF writer names each glyph by the first character the font gives it; where that is not the
// document's, the file's text is mended to say what the page shows.
void mendPdfText(const PrintLayout &layout, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray pdf = file.readAll();
    file.close();
    const QHash<char32_t, char32_t> replace = layout.charactersSharingGlyphs(toUnicodeCharacters(pdf));
    QByteArray mended = replaceToUnicode(pdf, replace);
    if (const QSet<char32_t> beyond = layout.charactersBeyondBmp(); !beyond.isEmpty()) {
        const std::map<QByteArray, PrintLayout::FontGlyphs> drawn = layout.glyphsInDrawingOrder();
        mended = editToUnicode(mended, [&](const QByteArray &fontName, ToUnicodeMap &map) {
            const auto found = drawn.find(fontName);
            return found != drawn.end() && nameCharactersBeyondBmp(found->second, beyond, map);
        });
    }
    if (mended.size() == pdf.size())
        return;
    // The printed file stays whole if this cannot be written; only its text layer would be wrong.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(mended) == mended.size())
        out.commit();
}

} // namespace

QList<PageSlice> paginate(const QTextDocument &doc, qreal pageHeight)
{
    const QList<LayoutLine> lines = layoutLines(doc);
    const int docEnd = std::max(0, doc.characterCount() - 1);
    if (lines.isEmpty())
        return {PageSlice{0, 0, 0, docEnd, 0}};

    QList<QList<LayoutLine>> pages{{}};
    qreal pageTop = lines.first().top;
    for (const LayoutLine &line : lines) {
        QList<LayoutLine> &cur = pages.last();
        if (cur.isEmpty() || line.bottom <= pageTop + pageHeight) {
            cur.append(line);
            continue;
        }
        // The next page starts at this line, or higher when a line beside it on this page (another
        // table cell) reaches below its top: such lines move along so none is cut in two.
        qreal nextTop = line.top;
        for (bool moved = true; moved;) {
            moved = false;
            for (const LayoutLine &l : cur) {
                if (l.top < nextTop && l.bottom > nextTop && l.top > pageTop) {
                    nextTop = l.top;
                    moved = true;
                }
            }
        }
        QList<LayoutLine> next;
        while (!cur.isEmpty() && cur.last().top >= nextTop)
            next.prepend(cur.takeLast());
        next.append(line);
        pageTop = nextTop;
        pages.append(next);
    }

    QList<PageSlice> slices;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QList<LayoutLine> &p = pages[i];
        PageSlice s;
        s.top = p.first().top;
        s.lines = int(p.size());
        s.firstChar = p.first().pos;
        qreal bottom = s.top;
        for (const LayoutLine &l : p) {
            s.firstChar = std::min(s.firstChar, l.pos);
            bottom = std::max(bottom, l.bottom);
        }
        s.bottom = i + 1 < pages.size() ? pages[i + 1].first().top : bottom;
        slices.append(s);
    }
    for (qsizetype i = 0; i < slices.size(); ++i)
        slices[i].endChar = i + 1 < slices.size() ? slices[i + 1].firstChar : docEnd;
    return slices;
}

QPointF printableCorner(const QPagedPaintDevice &device)
{
    const QPageLayout layout = device.pageLayout();
    const QMarginsF minimum = layout.minimumMargins();
    const double dpi = device.logicalDpiX();
    const double perUnit = toTwips(1, layout.units());
    return {twipsToPixels(minimum.left() * perUnit, dpi), twipsToPixels(minimum.top() * perUnit, dpi)};
}

PrintLayout::PrintLayout(const QTextDocument &source, QPagedPaintDevice &device, const PageMargins &margins)
    : m_doc(source.clone())
{
    m_dpi = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    const QPageLayout pageLayout = device.pageLayout();
    m_paper = pageLayout.fullRectPoints().size() * (m_dpi / 72.0);
    m_paper.setHeight(pageLayout.fullRectPoints().height() * dpiY / 72.0);

    const double left = twipsToPixels(margins.left, m_dpi);
    const double right = twipsToPixels(margins.right, m_dpi);
    const double top = twipsToPixels(margins.top, dpiY);
    const double bottom = twipsToPixels(margins.bottom, dpiY);
    // Margins that leave no room would make a page per character, or none at all: a tenth of the
    // paper is kept for the text however large they are.
    const double width = std::max(m_paper.width() - left - right, m_paper.width() / 10);
    const double height = std::max(m_paper.height() - top - bottom, m_paper.height() / 10);
    m_text = QRectF(std::min(left, m_paper.width() - width), std::min(top, m_paper.height() - height), width, height);
    m_numberCorner = printableCorner(device);

    m_doc->documentLayout()->setPaintDevice(&device);
    m_doc->setDocumentMargin(0);
    m_doc->setTextWidth(m_text.width());
    m_pages = paginate(*m_doc, m_text.height());
}

PrintLayout::~PrintLayout() = default;

void PrintLayout::drawPage(QPainter &painter, int index) const
{
    if (index < 0 || index >= m_pages.size())
        return;
    const PageSlice &s = m_pages[index];
    painter.save();
    if (index > 0) {
        // In the top margin, over the text's left edge, where a reader looks for it.
        painter.setFont(numberFont(m_dpi));
        painter.setPen(Qt::black);
        const QFontMetricsF fm(painter.font());
        const qreal baseline = std::max(m_numberCorner.y() + fm.ascent(), (m_text.top() + fm.ascent() - fm.descent()) / 2);
        painter.drawText(QPointF(std::max(m_text.left(), m_numberCorner.x()), std::min(baseline, m_text.top() - fm.descent())),
                         QString::number(index + 1));
    }
    const qreal bandHeight = std::min(s.bottom - s.top, m_text.height());
    painter.translate(m_text.left(), m_text.top() - s.top);
    // Across, the text may reach into the margins (italic overhang); down, it stays in its band.
    const QRectF band(-m_text.left(), s.top, m_paper.width(), bandHeight);
    painter.setClipRect(band);
    QAbstractTextDocumentLayout *layout = m_doc->documentLayout();
    QRectF clip = band.adjusted(0, kEdge, 0, -kEdge);

    // The layout draws a paragraph's line just above its clip as well: on screen the clip hides it,
    // but a PDF would hold the previous page's last line twice, and copying or searching finds it.
    // A paragraph of the body that began on an earlier page is drawn here line by line instead.
    const QTextBlock first = m_doc->findBlock(s.firstChar);
    const bool inBody = first.isValid() && QTextCursor(first).currentFrame() == m_doc->rootFrame();
    if (inBody && first.layout() && layout->blockBoundingRect(first).top() < clip.top()) {
        const QRectF rect = layout->blockBoundingRect(first);
        const QTextLayout *tl = first.layout();
        const QPointF origin = rect.topLeft() - tl->position() + tl->position();
        painter.setPen(Qt::black);
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const qreal top = rect.top() + line.y();
            if (top >= clip.top() - kEdge && top < clip.bottom())
                line.draw(&painter, origin);
        }
        // Past the paragraph's bottom, or the layout draws it again from the line above the clip;
        // with a font whose lines are whole pixels tall the bottom falls exactly on the clip's top.
        clip.setTop(rect.bottom() + kEdge);
    }
    if (clip.height() > 0) {
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        ctx.clip = clip;
        layout->draw(&painter, ctx);
    }
    painter.restore();
}

QImage PrintLayout::pageImage(int index, double scale) const
{
    QImage image((m_paper * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    drawPage(p, index);
    return image;
}

QHash<char32_t, char32_t> PrintLayout::charactersSharingGlyphs(const QSet<char32_t> &codes) const
{
    QSet<char32_t> held;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        for (uint c : b.text().toUcs4())
            held.insert(c);
    }
    QList<char32_t> foreign;
    for (char32_t c : codes) {
        if (!held.contains(c))
            foreign.append(c);
    }
    if (foreign.isEmpty())
        return {};
    std::sort(foreign.begin(), foreign.end());
    // The glyphs each font drew. The fonts are the ones the layout picked, fallbacks included.
    QHash<QRawFont, QSet<quint32>> drawn;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *tl = b.layout();
        if (!tl || !b.isVisible())
            continue;
        for (const QGlyphRun &run : tl->glyphRuns(0, b.length())) {
            QSet<quint32> &glyphs = drawn[run.rawFont()];
            for (quint32 g : run.glyphIndexes())
                glyphs.insert(g);
        }
    }
    QHash<char32_t, char32_t> out;
    for (auto it = drawn.cbegin(); it != drawn.cend(); ++it) {
        const QRawFont &font = it.key();
        // Glyph to the document's character, the lowest where several share one, built when first needed.
        std::map<quint32, char32_t> byGlyph;
        bool built = false;
        for (char32_t c : foreign) {
            if (out.contains(c) || !font.supportsCharacter(c))
                continue;
            const quint32 g = glyphOf(font, c);
            if (g == 0 || !it->contains(g))
                continue;
            if (!built) {
                for (char32_t h : held) {
                    const quint32 hg = font.supportsCharacter(h) ? glyphOf(font, h) : 0;
                    if (hg != 0 && it->contains(hg)) {
                        auto [at, added] = byGlyph.emplace(hg, h);
                        if (!added && h < at->second)
                            at->second = h;
                    }
                }
                built = true;
            }
            if (const auto found = byGlyph.find(g); found != byGlyph.end())
                out.insert(c, found->second);
        }
    }
    return out;
}

QSet<char32_t> PrintLayout::charactersBeyondBmp() const
{
    QSet<char32_t> out;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        for (uint c : b.text().toUcs4()) {
            if (c > 0xFFFF)
                out.insert(c);
        }
    }
    return out;
}

std::map<QByteArray, PrintLayout::FontGlyphs> PrintLayout::glyphsInDrawingOrder() const
{
    std::map<QByteArray, FontGlyphs> out;
    QHash<QRawFont, QByteArray> names;
    QHash<QByteArray, QSet<quint32>> seen;
    const auto add = [&](const QRawFont &font, const QList<quint32> &glyphs) {
        auto name = names.find(font);
        if (name == names.end())
            name = names.insert(font, pdfFontName(font));
        if (name->isEmpty())
            return;
        FontGlyphs &f = out[*name];
        QSet<quint32> &known = seen[*name];
        if (f.glyphs.isEmpty()) {
            f.font = font;
            f.glyphs.append(0); // every subset starts with it
            known.insert(0);
        }
        for (quint32 g : glyphs) {
            if (!known.contains(g)) {
                known.insert(g);
                f.glyphs.append(g);
            }
        }
    };
    const QRawFont numbers = QRawFont::fromFont(numberFont(m_dpi));
    int page = 0;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *tl = b.layout();
        if (!tl || !b.isVisible())
            continue;
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const int pos = b.position() + line.textStart();
            while (page + 1 < m_pages.size() && pos >= m_pages[page + 1].firstChar) {
                ++page;
                add(numbers, numbers.glyphIndexesForString(QString::number(page + 1)));
            }
            for (const QGlyphRun &run : line.glyphRuns())
                add(run.rawFont(), run.glyphIndexes());
        }
    }
    return out;
}

bool printDocument(const QTextDocument &source, QPrinter &printer, const PageMargins &margins,
                   const std::function<void()> &betweenPages)
{
    // The painter's origin is the paper's corner; the margins are measured from the paper's edges.
    printer.setFullPage(true);
    const PrintLayout layout(source, printer, margins);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int i = 0; i < layout.pageCount(); ++i) {
        if (i > 0 && !printer.newPage())
            return false;
        layout.drawPage(painter, i);
        if (betweenPages)
            betweenPages();
    }
    if (!painter.end())
        return false;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        mendPdfText(layout, printer.outputFileName());
    return true;
}

} // namespace printing
