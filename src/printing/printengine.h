// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "printing/pagemargins.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRawFont>
#include <QRectF>
#include <QSet>

#include <functional>
#include <map>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;

namespace printing {

// One page of a laid-out document: the band of the layout it shows and the characters in it.
struct PageSlice {
    qreal top = 0;     // where the page starts in the layout (device pixels)
    qreal bottom = 0;  // where the next page starts; the end of the text on the last page
    int firstChar = 0; // document position of the page's first character
    int endChar = 0;   // the next page's first character; the document's end on the last page
    int lines = 0;
};

// Splits a laid-out document into pages whose text is at most pageHeight tall. Every layout line
// lands on exactly one page, whole: a line that would cross the bottom starts the next page. Only a
// single line taller than a page (a large picture) is cut. An empty document gives one empty page.
QList<PageSlice> paginate(const QTextDocument &doc, qreal pageHeight);

// A document laid out for one paper and one set of margins. It works on a copy, so the editor's own
// layout, caret and view are never touched, and it lays out against the target device so the
// preview breaks pages exactly where the printer will.
class PrintLayout
{
public:
    PrintLayout(const QTextDocument &source, QPagedPaintDevice &device, const PageMargins &margins);
    ~PrintLayout();
    PrintLayout(const PrintLayout &) = delete;
    PrintLayout &operator=(const PrintLayout &) = delete;

    int pageCount() const { return int(m_pages.size()); }
    const QList<PageSlice> &pages() const { return m_pages; }
    // Device pixels, with the paper's top-left corner at (0, 0).
    QSizeF paperSize() const { return m_paper; }
    QRectF textRect() const { return m_text; }
    double dpi() const { return m_dpi; }

    // Draws page index (from 0) on a painter whose origin is the paper's top-left corner, with the
    // page number from the second page on.
    void drawPage(QPainter &painter, int index) const;
    // The page at scale (1 = device pixels) on white, as the preview shows it.
    QImage pageImage(int index, double scale) const;

    // For each of codes the document does not hold, the character of the document that a font drew
    // with the glyph that font gives the code: the character a PDF's text should give for that glyph.
    QHash<char32_t, char32_t> charactersSharingGlyphs(const QSet<char32_t> &codes) const;

    // The characters of the document beyond U+FFFF, which a PDF writer that looks glyphs up in the
    // Basic Multilingual Plane only leaves without text.
    QSet<char32_t> charactersBeyondBmp() const;
    // The glyphs a font draws, in the order a PDF writer numbers them in the font's subset: glyph 0,
    // then each glyph by first use as the pages are drawn, a page's number before its text.
    struct FontGlyphs {
        QRawFont font;
        QList<quint32> glyphs;
    };
    // Keyed by the font's PostScript name as a PDF names the font (spaces as underscores).
    std::map<QByteArray, FontGlyphs> glyphsInDrawingOrder() const;

private:
    std::unique_ptr<QTextDocument> m_doc;
    QList<PageSlice> m_pages;
    QSizeF m_paper;
    QRectF m_text;
    QPointF m_numberCorner;
    double m_dpi = 0;
};

// Where the page number goes: the top-left corner of what the printer can print on, the paper's
// corner when it prints to the edge.
QPointF printableCorner(const QPagedPaintDevice &device);

// Prints source as one job on printer: every page, numbered from the second. betweenPages runs
// after each page (to keep the window responsive). False when the printer cannot be opened or fails.
// Printed into a PDF file, the text copies and searches as the document's own characters, also
// where the font draws a character and a radical of the same shape with one glyph, and for
// characters beyond U+FFFF such as 𠮷.
bool printDocument(const QTextDocument &source, QPrinter &printer, const PageMargins &margins,
                   const std::function<void()> &betweenPages = {});

} // namespace printing
