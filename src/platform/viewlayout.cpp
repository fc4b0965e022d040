// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/viewlayout.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Blocks summed together, so finding a block's top adds at most this many heights.
constexpr int kChunk = 256;
// Blocks that keep their lines once laid out: a few screens' worth, however far the reader goes.
constexpr size_t kKeep = 2048;
// A slice of measuring in the background, short enough that keys and paints never wait on it.
constexpr qint64 kSliceMs = 8;
// Without wrapping a line is as long as its text.
constexpr qreal kNoWrapWidth = qreal(INT_MAX / 256);
// A piece of a long paragraph: laid out in a few milliseconds, and a screen holds two or three.
constexpr int kPiece = 4096;
// How far from its length a piece looks for the end of a sentence to stop after.
constexpr int kSlack = 1024;
// Pieces that keep their lines once laid out.
constexpr size_t kKeepPieces = 32;

// Closing quotes and brackets, CJK and ASCII, that may stand after a sentence's end and stay with
// the piece before the cut.
bool closes(QChar c)
{
    return QStringView(u"”’」』）)》〉】\"'").contains(c);
}

// Marks that end a sentence or clause, plus ASCII ! and ?; an ASCII period counts only before a
// space, as sentenceBreak checks.
bool endsSentence(QChar c)
{
    return QStringView(u"。！？!?…；").contains(c);
}

// Whether a piece may end before text[i]: after a sentence and the quotes closing it.
bool sentenceBreak(QStringView text, qsizetype i)
{
    // No cut at either end of the text, and none just before a closing mark or another end mark,
    // so a run of end marks and quotes stays whole with the piece before it.
    if (i <= 0 || i >= text.size() || closes(text.at(i)) || endsSentence(text.at(i)))
        return false;
    // Step back over closing marks to the character they follow; k stops at 0, so text.at(k) stays
    // in range.
    qsizetype k = i - 1;
    while (k > 0 && closes(text.at(k)))
        --k;
    // A CJK end mark breaks right after it; an ASCII period needs a following space, so in "end.
    // Next" the cut falls before N.
    return endsSentence(text.at(k)) || (text.at(k) == u' ' && k > 0 && QStringView(u".!?").contains(text.at(k - 1)));
}

// The last line of a layout whose start (by at) is not past value, found by halving.
template<typename At, typename Value>
QTextLine lastLineFrom(const QTextLayout *layout, At at, Value value)
{
    // Halving assumes at() grows with the line index; an empty layout gives an invalid QTextLine.
    int lo = 0;
    int hi = layout->lineCount() - 1;
    if (hi < 0)
        return {};
    while (lo < hi) {
        // mid rounds up so that lo = mid always moves: with lo 2 and hi 3, mid is 3 and the loop
        // cannot stall.
        const int mid = lo + (hi - lo + 1) / 2;
        if (at(layout->lineAt(mid)) <= value)
            lo = mid;
        else
            hi = mid - 1;
    }
    return layout->lineAt(lo);
}

QTextLine lineAtY(const QTextLayout *layout, qreal y)
{
    // A y above the first line gives the first line and one below the last gives the last, so hits
    // in the margins still land on a line.
    return lastLineFrom(layout, [](const QTextLine &l) { return l.y(); }, y);
}

// The selections falling in [from, from + length) of a layout drawn at origin; full-width ones
// (the caret's line) are painted here.
QList<QTextLayout::FormatRange> selectionRanges(const QAbstractTextDocumentLayout::PaintContext &context,
                                                const QTextLayout *layout, int from, int length, QPainter *painter,
                                                qreal originY, qreal width, bool last)
{
    // Selections are made relative to this layout and clipped to its span; one lying wholly
    // outside gives start >= end and is skipped.
    QList<QTextLayout::FormatRange> ranges;
    for (const QAbstractTextDocumentLayout::Selection &s : context.selections) {
        // A full-width selection marks the line holding its cursor: a band across the whole width,
        // filled before the text is drawn over it.
        if (s.format.boolProperty(QTextFormat::FullWidthSelection)) {
            const int at = s.cursor.position() - from;
            // The position just past the text counts only on the last piece, so a caret on a piece
            // boundary lights one line, not two.
            if (at >= 0 && (at < length || (last && at == length))) {
                const QTextLine line = ViewLayout::lineOfPosition(layout, at);
                if (line.isValid())
                    painter->fillRect(QRectF(0, originY + line.y(), width, line.height()), s.format.background());
            }
            continue;
        }
        // Clipped to [0, length): a selection 100..5000 over a piece starting at 4096 with length
        // 4000 gives start 0 and end 904.
        const int start = std::max(s.cursor.selectionStart() - from, 0);
        const int end = std::min(s.cursor.selectionEnd() - from, length);
        if (start >= end)
            continue;
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = end - start;
        range.format = s.format;
        ranges.append(range);
    }
    return ranges;
}

// Applies the block format's line-height rule to a natural height: ProportionalHeight 150 turns 20
// into 30, and LineDistanceHeight 4 turns 20 into 24.
qreal lineAdvance(const QTextBlockFormat &f, qreal natural)
{
    switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        return natural * f.lineHeight() / 100;
    case QTextBlockFormat::FixedHeight:
        return f.lineHeight();
    case QTextBlockFormat::MinimumHeight:
        return std::max(natural, f.lineHeight());
    case QTextBlockFormat::LineDistanceHeight:
        return natural + f.lineHeight();
    default:
        return natural;
    }
}

} // namespace

// The line holding a position in the layout's text is the last one starting at or before it, so
// the end of the text falls on the last line.
QTextLine ViewLayout::lineOfPosition(const QTextLayout *layout, int position)
{
    return lastLineFrom(layout, [](const QTextLine &l) { return l.textStart(); }, position);
}

QString ViewLayout::textOf(const QTextDocument *d, int from, int to)
{
    // Character by character: a cursor placed in a long paragraph would lay all of it out to find
    // its line, and a fragment's text copies the whole fragment, all of an opened paragraph.
    QString text(std::max(to - from, 0), Qt::Uninitialized);
    // The string is sized up front to to - from characters, so out never passes its end; to before
    // from gives an empty string.
    QChar *out = text.data();
    for (int p = from; p < to; ++p)
        *out++ = d->characterAt(p);
    return text;
}

bool ViewLayout::Geometry::operator==(const Geometry &o) const
{
    // The text option is compared field by field: wrap mode, alignment, flags, tab distance and
    // direction. Any difference makes documentChanged rebuild every height.
    return width == o.width && wrap == o.wrap && font == o.font && margin == o.margin && indentWidth == o.indentWidth
           && option.wrapMode() == o.option.wrapMode() && option.alignment() == o.option.alignment()
           && option.flags() == o.option.flags() && option.tabStopDistance() == o.option.tabStopDistance()
           && option.textDirection() == o.option.textDirection();
}

ViewLayout::ViewLayout(QTextDocument *doc)
    : QAbstractTextDocumentLayout(doc)
{
    // Without wrapping QTextEdit then gives a width of 0, which here means lines as long as their text.
    setProperty("contentHasAlignment", false);
    // Every block gets an estimated height before anything asks for one, and background measuring
    // starts.
    rebuild();
}

ViewLayout::~ViewLayout() = default;

// draw walks plain blocks alone and paints no child frames, inline objects or list markers, so a
// document with any of these is not shown by this layout.
bool ViewLayout::suits(const QTextDocument &doc, QStringView text)
{
    if (!doc.rootFrame()->childFrames().isEmpty())
        return false;
    if (text.contains(QChar::ObjectReplacementCharacter))
        return false;
    const QList<QTextFormat> formats = doc.allFormats();
    return std::none_of(formats.begin(), formats.end(), [](const QTextFormat &f) { return f.isListFormat(); });
}

ViewLayout::Geometry ViewLayout::currentGeometry() const
{
    const QTextDocument *d = document();
    Geometry g;
    // A page size of nothing pauses Qt's layout; here paragraphs keep the width they had.
    const QSizeF page = d->pageSize();
    g.width = page.isNull() ? m_geometry.width : page.width();
    g.option = d->defaultTextOption();
    // A width of 0 or less turns wrapping off, whatever the wrap mode says; lines then run as long
    // as their text.
    g.wrap = g.width > 0 && g.option.wrapMode() != QTextOption::NoWrap;
    g.font = d->defaultFont();
    g.margin = d->documentMargin();
    g.indentWidth = d->indentWidth();
    return g;
}

// Drops every laid-out line and starts again from estimates: held blocks lose their lines, long
// paragraphs are cut afresh and background measuring restarts at the first block.
void ViewLayout::rebuild()
{
    QTextDocument *d = document();
    // Only blocks still Held own lines; a number past the state array belongs to a block that no
    // longer exists.
    for (const int number : m_kept) {
        if (size_t(number) < m_state.size() && m_state[size_t(number)] == Held) {
            const QTextBlock block = d->findBlockByNumber(number);
            if (block.isValid() && block.layout())
                block.layout()->clearLayout();
        }
    }
    m_kept.clear();
    m_long.clear();
    m_keptPieces.clear();
    m_estimateFormat = EstimateFormat();
    // Geometry is taken before the probes, which use its font.
    m_geometry = currentGeometry();
    {
        // One line of Han text as the layout makes it: its height and a character's advance.
        QTextLayout probe(QStringLiteral("中中中中"), m_geometry.font);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        line.setLeadingIncluded(true);
        // An unbounded width keeps all four characters on one line, so its width is four advances.
        line.setLineWidth(kNoWrapWidth);
        probe.endLayout();
        const QFontMetricsF metrics(m_geometry.font);
        // A line of no height falls back to the font metrics' spacing.
        m_lineSpacing = line.height() > 0 ? line.height() : metrics.lineSpacing();
        // A blank line has the height of the font itself, not of the Han font standing in for it.
        QTextLayout blank(QString(), m_geometry.font);
        blank.beginLayout();
        QTextLine empty = blank.createLine();
        empty.setLeadingIncluded(true);
        empty.setLineWidth(kNoWrapWidth);
        blank.endLayout();
        m_blankSpacing = empty.height() > 0 ? empty.height() : metrics.lineSpacing();
        // One Han character's width: the probe's width over its four characters.
        m_advance = line.naturalTextWidth() / 4;
        if (m_advance <= 0)
            m_advance = std::max<qreal>(metrics.averageCharWidth(), 1);
    }
    m_widest = 0;
    // Every block starts Estimated with one line, and estimate then fills in its height and line
    // count.
    const size_t n = size_t(d->blockCount());
    m_height.assign(n, 0);
    m_lines.assign(n, 1);
    m_state.assign(n, Estimated);
    size_t b = 0;
    std::vector<int> longs;
    // b < n guards against the block list and blockCount disagreeing.
    for (QTextBlock block = d->begin(); block.isValid() && b < n; block = block.next(), ++b) {
        m_height[b] = estimate(block, &m_lines[b]);
        // Long paragraphs are collected here and cut only after sumChunks, because makeLong ends
        // in setHeight, which adjusts chunk sums that must already exist.
        if (block.length() > kLongParagraph)
            longs.push_back(int(b));
    }
    // Every block counts as unmeasured; long blocks stay Estimated through makeLong, so the count
    // holds.
    m_unmeasured = int(n);
    sumChunks();
    for (const int number : longs)
        makeLong(number, d->findBlockByNumber(number));
    m_chars = d->characterCount();
    m_measureAt = 0;
    // Keeps the view's block within the new block count.
    m_viewBlock = std::min(m_viewBlock, int(n) - 1);
    restartMeasuring();
}

// Guesses a block's height without laying it out: characters over characters per line, each line
// one Han line's advance, plus top and bottom margins. With width 600, no margins and advance 20
// there are 30 per line; 95 characters with a 40-pixel text indent count as 97, giving 4 lines.
float ViewLayout::estimate(const QTextBlock &block, int *lines) const
{
    // Nearly every paragraph of a novel shares one format: what it gives is worked out once.
    const int index = block.blockFormatIndex();
    // The cached values hold while the format index and width stay the same; rebuild resets the
    // cache, since it also changes the advance.
    if (index != m_estimateFormat.index || m_estimateFormat.width != m_geometry.width) {
        const QTextBlockFormat f = block.blockFormat();
        EstimateFormat e;
        e.index = index;
        e.width = m_geometry.width;
        const qreal width = m_geometry.width - 2 * m_geometry.margin - f.leftMargin() - f.rightMargin()
                            - f.indent() * m_geometry.indentWidth;
        // At least one character per line, so a width narrower than a character cannot divide by
        // zero.
        e.perLine = std::max<qreal>(std::floor(width / m_advance), 1);
        e.indent = std::max<qreal>(f.textIndent(), 0) / m_advance;
        e.line = lineAdvance(f, m_lineSpacing);
        e.blank = lineAdvance(f, m_blankSpacing);
        e.margins = f.topMargin() + f.bottomMargin();
        m_estimateFormat = e;
    }
    const EstimateFormat &e = m_estimateFormat;
    // block.length() counts the paragraph separator, so length is the visible characters.
    const int length = block.length() - 1;
    int n = 1;
    // Unwrapped text, or a block of one character or none, is one line.
    if (m_geometry.wrap && length > 1)
        n = std::max(int(std::ceil((length + e.indent) / e.perLine)), 1);
    *lines = n;
    // An empty block uses the blank line height, since its line holds no Han glyph.
    return float(n * (length > 0 ? e.line : e.blank) + e.margins);
}

// The document's option with the block's alignment, its explicit direction and its tab stops; wrap
// false forces NoWrap.
QTextOption ViewLayout::optionFor(const QTextBlockFormat &f, bool wrap) const
{
    QTextOption option = m_geometry.option;
    option.setAlignment(f.alignment());
    if (f.layoutDirection() != Qt::LayoutDirectionAuto)
        option.setTextDirection(f.layoutDirection());
    if (!wrap)
        option.setWrapMode(QTextOption::NoWrap);
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    if (!tabs.isEmpty())
        option.setTabs(tabs);
    return option;
}

// Lays a whole block into its layout, starting below its top margin, and returns the block's full
// height; if the layout made no line, one blank line's advance still reserves room.
qreal ViewLayout::layBlock(QTextLayout *layout, const QTextBlock &block) const
{
    const QTextBlockFormat f = block.blockFormat();
    qreal y = layLines(layout, f, f.topMargin(), true);
    if (layout->lineCount() == 0)
        y += lineAdvance(f, m_blankSpacing);
    return y + f.bottomMargin();
}

// Lays lines from y downwards and returns the y after the last one. Lines sit at the document
// margin plus the block's margin and indent; only with indentFirst does the first take textIndent,
// so only a long paragraph's first piece is indented.
qreal ViewLayout::layLines(QTextLayout *layout, const QTextBlockFormat &f, qreal y, bool indentFirst) const
{
    // nonBreakableLines turns wrapping off for this block alone.
    const bool wrap = m_geometry.wrap && !f.nonBreakableLines();
    layout->setTextOption(optionFor(f, wrap));
    const qreal left = m_geometry.margin + f.leftMargin() + f.indent() * m_geometry.indentWidth;
    const qreal right = m_geometry.margin + f.rightMargin();
    const qreal width = m_geometry.width - left - right;
    layout->beginLayout();
    for (bool first = indentFirst;; first = false) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        const qreal indent = first ? f.textIndent() : 0;
        line.setLeadingIncluded(true);
        // Unwrapped, a line is as long as its text: a piece of a long paragraph is a line of its own.
        line.setLineWidth(wrap ? std::max<qreal>(width - indent, 1) : kNoWrapWidth);
        line.setPosition(QPointF(left + indent, y));
        // Each line advances by its own height under the format's rule, so a line with a larger
        // font takes its real height.
        y += lineAdvance(f, line.height());
        if (!wrap)
            m_widest = std::max(m_widest, left + indent + line.naturalTextWidth() + right);
    }
    layout->endLayout();
    return y;
}

// Fills layout with characters [start, start + length) of block, the formats of the fragments
// overlapping them and any preedit inside them, then lays lines from y 0. Positions in the layout
// count from the piece's start.
qreal ViewLayout::layPiece(QTextLayout *layout, const QTextBlock &block, int start, int length, bool first) const
{
    const QTextDocument *d = document();
    const int at = block.position() + start;
    layout->setText(textOf(d, at, at + length));
    layout->setFont(m_geometry.font);
    QList<QTextLayout::FormatRange> formats;
    // Fragments are clipped to the piece: with the block at 0 and a piece at 4096, a fragment at
    // 4000 of length 1000 becomes range 0 of length 904.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int from = std::max(fragment.position(), at);
        const int to = std::min(fragment.position() + fragment.length(), at + length);
        if (from >= to)
            continue;
        QTextLayout::FormatRange range;
        range.start = from - at;
        range.length = to - from;
        range.format = fragment.charFormat();
        formats.append(range);
    }
    const int preedit = m_preedit.position - at;
    // The preedit belongs here if it falls inside the piece; at the piece's end only when that is
    // the paragraph's end, so a preedit on a piece boundary shows in the following piece alone.
    if (m_preedit.position >= 0 && preedit >= 0 && preedit <= length
        && (preedit < length || at + length == block.position() + block.length() - 1)) {
        // The composed text stands between the characters, which after it move along.
        const int n = int(m_preedit.text.size());
        QList<QTextLayout::FormatRange> moved;
        for (QTextLayout::FormatRange r : std::as_const(formats)) {
            // A range straddling the preedit is split and its tail moved past the n composed
            // characters: 2..8 with a preedit of 3 at 5 becomes 2..5 and 8..11.
            if (r.start < preedit && r.start + r.length > preedit) {
                QTextLayout::FormatRange tail = r;
                r.length = preedit - r.start;
                tail.start = preedit + n;
                tail.length -= r.length;
                moved.append(r);
                moved.append(tail);
                continue;
            }
            // Ranges starting at or after the preedit move along by n.
            if (r.start >= preedit)
                r.start += n;
            moved.append(r);
        }
        // The input method's formats count from the preedit text's start, so they move to its
        // place.
        for (QTextLayout::FormatRange r : m_preedit.formats) {
            r.start += preedit;
            moved.append(r);
        }
        formats = moved;
        layout->setPreeditArea(preedit, m_preedit.text);
    } else if (!layout->preeditAreaText().isEmpty()) {
        layout->setPreeditArea(-1, QString());
    }
    layout->setFormats(formats);
    // Laid from y 0: pieceTop gives the piece's place in the block, and the block's top margin is
    // counted there.
    return layLines(layout, block.blockFormat(), 0, first);
}

// The same guess as estimate for a run of characters inside a long paragraph: no margins, and the
// text indent only on the first piece. Unwrapped, a piece is one line; 4096 characters at 30 per
// line make 137 lines.
float ViewLayout::estimatePiece(const QTextBlockFormat &f, int length, bool first, int *lines) const
{
    if (!m_geometry.wrap || f.nonBreakableLines()) {
        *lines = 1;
        return float(lineAdvance(f, m_lineSpacing));
    }
    const qreal width = m_geometry.width - 2 * m_geometry.margin - f.leftMargin() - f.rightMargin()
                        - f.indent() * m_geometry.indentWidth;
    const qreal perLine = std::max<qreal>(std::floor(width / m_advance), 1);
    const qreal indent = first ? std::max<qreal>(f.textIndent(), 0) / m_advance : 0;
    *lines = std::max(int(std::ceil((length + indent) / perLine)), 1);
    return float(*lines * lineAdvance(f, m_lineSpacing));
}

// Where the piece starting at start ends, length being the end of the range being cut. A rest of
// up to one and a half pieces (6144 characters) stays whole; otherwise the break is the sentence
// end nearest start + 4096 within 1024 either way.
int ViewLayout::pieceEnd(const QTextBlock &block, int start, int length) const
{
    if (length - start <= kPiece + kPiece / 2)
        return length;
    const int target = start + kPiece;
    const int from = target - kSlack;
    const int to = std::min(target + kSlack, length);
    const QString window = textOf(document(), block.position() + from, block.position() + to);
    int best = -1;
    for (qsizetype i = 1; i < window.size(); ++i) {
        // The comparison is strict, so of two breaks equally near the target the earlier stays.
        if (sentenceBreak(window, i) && (best < 0 || std::abs(from + int(i) - target) < std::abs(best - target)))
            best = from + int(i);
    }
    if (best < 0) {
        // With no sentence end the cut falls at the target, moved on by one if it would land
        // between the halves of a surrogate pair.
        best = target;
        if (window.at(target - from - 1).isHighSurrogate())
            ++best;
    }
    return best;
}

// Appends pieces covering characters [from, to) of block, each with an estimated height; only a
// piece starting at 0 gets the first-line indent.
void ViewLayout::cutPieces(const QTextBlock &block, LongBlock &into, int from, int to) const
{
    const QTextBlockFormat f = block.blockFormat();
    for (int start = from; start < to;) {
        const int end = pieceEnd(block, start, to);
        Piece piece;
        piece.length = end - start;
        piece.height = estimatePiece(f, piece.length, start == 0, &piece.lines);
        into.pieces.push_back(std::move(piece));
        start = end;
    }
}

// Replaces any earlier pieces of the block by cutting its whole text, the separator left out, and
// sets the block's height to their sum.
void ViewLayout::makeLong(int number, const QTextBlock &block)
{
    LongBlock l;
    cutPieces(block, l, 0, block.length() - 1);
    m_long[number] = std::move(l);
    sumLong(number, block);
}

// A long block's height is its margins plus its pieces' heights. It is Measured only once every
// piece is, so background measuring keeps visiting it until then; it is never Held.
void ViewLayout::sumLong(int number, const QTextBlock &block) const
{
    const LongBlock &l = m_long.at(number);
    const QTextBlockFormat f = block.blockFormat();
    double height = f.topMargin() + f.bottomMargin();
    int lines = 0;
    bool measured = true;
    for (const Piece &p : l.pieces) {
        height += p.height;
        lines += p.lines;
        measured = measured && p.measured;
    }
    setHeight(number, float(height), lines, measured ? Measured : Estimated);
}

// Walks piece lengths to the piece holding a block-relative position and gives its start. The last
// piece also takes positions at or past the end: lengths 4096 and 3000 with position 7096 give
// piece 1 starting at 4096.
size_t ViewLayout::pieceAt(const LongBlock &l, int position, int *start) const
{
    int s = 0;
    size_t k = 0;
    for (; k + 1 < l.pieces.size() && position >= s + l.pieces[k].length; ++k)
        s += l.pieces[k].length;
    *start = s;
    return k;
}

// A piece's top from the block's top: the top margin plus the heights of the pieces before it,
// measured or estimated.
qreal ViewLayout::pieceTop(const QTextBlock &block, const LongBlock &l, size_t piece) const
{
    qreal top = block.blockFormat().topMargin();
    for (size_t k = 0; k < piece && k < l.pieces.size(); ++k)
        top += l.pieces[k].height;
    return top;
}

// The piece under y, counted from the block's top, with its first character and its top; a y in
// the top margin gives piece 0 and one past the end gives the last piece.
size_t ViewLayout::pieceAtY(const QTextBlock &block, const LongBlock &l, qreal y, int *start, qreal *top) const
{
    qreal t = block.blockFormat().topMargin();
    int s = 0;
    size_t k = 0;
    for (; k + 1 < l.pieces.size() && y >= t + l.pieces[k].height; ++k) {
        t += l.pieces[k].height;
        s += l.pieces[k].length;
    }
    *start = s;
    *top = t;
    return k;
}

// The piece's layout, laid out on first use. Laying out measures the piece, so the block's height
// is summed again when this differs from what was stored. Laid-out pieces are queued, and beyond
// 32 entries the oldest lose their layouts.
QTextLayout *ViewLayout::pieceLayout(const QTextBlock &block, int number, size_t piece) const
{
    LongBlock &l = m_long.at(number);
    Piece &p = l.pieces[piece];
    if (p.layout)
        return p.layout.get();
    int start = 0;
    for (size_t k = 0; k < piece; ++k)
        start += l.pieces[k].length;
    p.layout = std::make_unique<QTextLayout>();
    const float height = float(layPiece(p.layout.get(), block, start, p.length, piece == 0));
    // changed is taken before the fields are overwritten; an already measured piece with the same
    // height and line count leaves the block's sum alone.
    const bool changed = !p.measured || p.height != height || p.lines != p.layout->lineCount();
    p.height = height;
    p.lines = std::max(p.layout->lineCount(), 1);
    p.measured = true;
    QTextLayout *layout = p.layout.get();
    // A piece can sit in the queue more than once.
    m_keptPieces.emplace_back(number, int(piece));
    while (m_keptPieces.size() > kKeepPieces) {
        const auto [b, k] = m_keptPieces.front();
        m_keptPieces.pop_front();
        const auto it = m_long.find(b);
        // Entries for blocks or pieces that are gone are dropped, and the piece just laid out is
        // never freed, since its layout is returned.
        if (it == m_long.end() || size_t(k) >= it->second.pieces.size() || (b == number && size_t(k) == piece))
            continue;
        // A piece still queued further on keeps its layout; only its last entry frees it.
        if (std::find(m_keptPieces.begin(), m_keptPieces.end(), std::pair(b, k)) == m_keptPieces.end())
            it->second.pieces[size_t(k)].layout.reset();
    }
    if (changed)
        sumLong(number, block);
    return layout;
}

// The line holding a block-relative position in a long paragraph, in block terms: its start from
// the block's start, its number over all pieces, its y from the block's top. A block that is not
// long gives an invalid Line.
ViewLayout::Line ViewLayout::longLineAt(const QTextBlock &block, int position) const
{
    const int number = block.blockNumber();
    const auto it = m_long.find(number);
    if (it == m_long.end())
        return {};
    int start = 0;
    const size_t k = pieceAt(it->second, position, &start);
    const QTextLayout *layout = pieceLayout(block, number, k);
    const QTextLine line = lineOfPosition(layout, position - start);
    if (!line.isValid())
        return {};
    int before = 0;
    // Lines of earlier pieces come from their stored counts, which stay estimates until those
    // pieces are measured.
    for (size_t j = 0; j < k; ++j)
        before += it->second.pieces[j].lines;
    return {true, start + line.textStart(), line.textLength(), before + line.lineNumber(),
            pieceTop(block, it->second, k) + line.y(), line.height()};
}

// The index-th line of a long paragraph across its pieces; an index past the end gives the last
// line of the last piece.
ViewLayout::Line ViewLayout::longLine(const QTextBlock &block, int index) const
{
    const int number = block.blockNumber();
    const auto it = m_long.find(number);
    if (it == m_long.end())
        return {};
    const LongBlock &l = it->second;
    int before = 0;
    int start = 0;
    size_t k = 0;
    for (; k + 1 < l.pieces.size() && index >= before + l.pieces[k].lines; ++k) {
        before += l.pieces[k].lines;
        start += l.pieces[k].length;
    }
    const QTextLayout *layout = pieceLayout(block, number, k);
    // Clamped because the stored counts of earlier pieces may be estimates, which can put index
    // outside this layout.
    const QTextLine line = layout->lineAt(std::clamp(index - before, 0, layout->lineCount() - 1));
    if (!line.isValid())
        return {};
    return {true, start + line.textStart(), line.textLength(), before + line.lineNumber(), pieceTop(block, l, k) + line.y(),
            line.height()};
}

// The caret's rectangle in document coordinates for a position inside a long paragraph; any other
// position gives an empty rect.
QRectF ViewLayout::caretRect(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid() || !isLong(block.blockNumber()))
        return {};
    const LongBlock &l = m_long.at(block.blockNumber());
    int start = 0;
    const size_t k = pieceAt(l, position - block.position(), &start);
    const QTextLayout *layout = pieceLayout(block, block.blockNumber(), k);
    int at = position - block.position() - start;
    // At the preedit, the caret moves by the preedit's own cursor so it shows inside the composed
    // text.
    if (position == m_preedit.position)
        at += m_preedit.cursor;
    const QTextLine line = lineOfPosition(layout, at);
    if (!line.isValid())
        return {};
    const QVariant widthProperty = property("cursorWidth");
    // Without a cursorWidth property the caret is 1 pixel wide.
    const int cursorWidth = widthProperty.isValid() ? widthProperty.toInt() : 1;
    const qreal top = blockTop(block.blockNumber()) + pieceTop(block, l, k);
    // x needs no margin added: the layout's lines are already placed at the margins.
    return QRectF(line.cursorToX(at), top + line.y(), cursorWidth, line.height());
}

// Estimated blocks plus every unmeasured piece of each long paragraph; a long block still
// Estimated counts both as a block and through its pieces.
int ViewLayout::unmeasured() const
{
    int n = m_unmeasured;
    for (const auto &[number, l] : m_long)
        n += int(std::count_if(l.pieces.begin(), l.pieces.end(), [](const Piece &p) { return !p.measured; }));
    return n;
}

void ViewLayout::setCaret(int position, bool shown)
{
    // m_caret -2 defers to the paint context's cursor, -1 hides the caret, and any other value is
    // where drawLong draws it; any position below -1 gives -2, whatever shown says.
    m_caret = position < -1 ? -2 : (shown ? position : -1);
}

// Frees the layout of the piece holding position so that the next paint lays it out again, and
// asks for that piece to be repainted with two lines' spacing of slack.
void ViewLayout::dropPieceAt(int position)
{
    const QTextBlock block = document()->findBlock(position);
    const auto it = m_long.find(block.blockNumber());
    if (!block.isValid() || it == m_long.end())
        return;
    int start = 0;
    const size_t k = pieceAt(it->second, position - block.position(), &start);
    it->second.pieces[k].layout.reset();
    const qreal top = blockTop(block.blockNumber()) + pieceTop(block, it->second, k);
    Q_EMIT update(QRectF(0, top - 1, documentSize().width() + 1, it->second.pieces[k].height + 2 * m_lineSpacing));
}

void ViewLayout::setPreedit(int position, const QString &text, int cursor, const QList<QTextLayout::FormatRange> &formats)
{
    // An empty text clears the preedit; the old piece and the new one are both dropped, so each is
    // laid out again with or without the composed text, and a place that has not changed is
    // dropped only once.
    const int old = m_preedit.position;
    if (text.isEmpty())
        m_preedit = Preedit();
    else
        m_preedit = {position, text, cursor, formats};
    if (old >= 0)
        dropPieceAt(old);
    if (m_preedit.position >= 0 && m_preedit.position != old)
        dropPieceAt(m_preedit.position);
}

// Adjusts a long paragraph's pieces in place for an edit at the block-relative from, so the
// paragraph is not cut again; false sends the caller to the general path. Removed characters come
// out of the piece at from and those after it, and added ones go into the piece at from.
bool ViewLayout::editLong(int number, int from, int removed, int added)
{
    const auto it = m_long.find(number);
    const QTextBlock block = document()->findBlockByNumber(number);
    // A block that is not long, or that has shrunk to half the long threshold or less, is left to
    // the general path.
    if (it == m_long.end() || !block.isValid() || block.length() <= kLongParagraph / 2)
        return false;
    LongBlock &l = it->second;
    int start = 0;
    const size_t k = pieceAt(l, from, &start);
    const size_t oldCount = l.pieces.size();
    // The removed characters come out of the piece holding from and those after it.
    int left = removed;
    size_t last = k;
    for (size_t j = k; j < l.pieces.size() && left > 0; ++j) {
        const int offset = j == k ? from - start : 0;
        const int take = std::min(left, l.pieces[j].length - offset);
        l.pieces[j].length -= take;
        left -= take;
        last = j;
    }
    // More removed than the pieces hold means they no longer match the text.
    if (left > 0)
        return false;
    l.pieces[k].length += added;
    // Emptied pieces after k are erased from the back so the indices still to visit stay valid;
    // piece k stays even if it is empty.
    for (size_t j = last; j > k; --j) {
        if (l.pieces[j].length == 0)
            l.pieces.erase(l.pieces.begin() + long(j));
    }
    last = std::min(last, l.pieces.size() - 1);
    size_t changedFrom = k;
    // A piece under a quarter piece (1024 characters) with neighbours is joined to the next piece,
    // or to the previous one if it is last, and the run is cut again; a piece over 8192 is cut
    // again alone.
    const bool small = l.pieces[k].length < kPiece / 4 && l.pieces.size() > 1;
    if (l.pieces[k].length > 2 * kPiece || small) {
        // Cut again where the piece grew too long, or joined to a neighbour where it shrank to little.
        size_t first = k;
        size_t end = k + 1;
        int at = start;
        if (small && end < l.pieces.size()) {
            ++end;
        } else if (small) {
            --first;
            // The run then starts at the previous piece's start.
            at -= l.pieces[first].length;
        }
        int to = at;
        for (size_t j = first; j < end; ++j)
            to += l.pieces[j].length;
        LongBlock cut;
        // cutPieces reads the current text, which the adjusted lengths of the replaced pieces
        // already match.
        cutPieces(block, cut, at, to);
        l.pieces.erase(l.pieces.begin() + long(first), l.pieces.begin() + long(end));
        l.pieces.insert(l.pieces.begin() + long(first), std::make_move_iterator(cut.pieces.begin()),
                        std::make_move_iterator(cut.pieces.end()));
        changedFrom = first;
    } else {
        // Otherwise only pieces k to last lose their layouts and go back to estimates for
        // background measuring.
        for (size_t j = k; j <= last; ++j) {
            Piece &p = l.pieces[j];
            p.layout.reset();
            p.measured = false;
            p.height = estimatePiece(block.blockFormat(), p.length, j == 0, &p.lines);
        }
    }
    if (l.pieces.size() != oldCount) {
        // Pieces after the change moved: their layouts are dropped rather than renumbered, which
        // would leave the list of pieces holding layouts pointing at others.
        for (size_t j = changedFrom; j < l.pieces.size(); ++j)
            l.pieces[j].layout.reset();
    }
    sumLong(number, block);
    return true;
}

// Renumbers long paragraphs and queued pieces after old blocks first..oldLast were replaced: those
// before keep their numbers, those after move by delta, and those inside are dropped, for refill
// cuts them again.
void ViewLayout::moveLong(int first, int oldLast, int delta)
{
    if (m_long.empty())
        return;
    std::map<int, LongBlock> moved;
    for (auto &[number, l] : m_long) {
        if (number < first)
            moved.emplace(number, std::move(l));
        else if (number > oldLast)
            moved.emplace(number + delta, std::move(l));
    }
    m_long = std::move(moved);
    std::deque<std::pair<int, int>> kept;
    for (const auto &[number, piece] : m_keptPieces) {
        if (number < first)
            kept.emplace_back(number, piece);
        else if (number > oldLast)
            kept.emplace_back(number + delta, piece);
    }
    m_keptPieces = std::move(kept);
}

// Paints the pieces of a long paragraph that meet the clip, starting with the piece under the
// clip's top; each is laid out if needed and drawn at its own y with its selections and caret.
void ViewLayout::drawLong(QPainter *painter, const PaintContext &context, const QTextBlock &block, int number,
                          qreal top, const QRectF &clip, int cursorWidth) const
{
    LongBlock &l = m_long.at(number);
    int start = 0;
    qreal pieceY = 0;
    size_t k = pieceAtY(block, l, clip.top() - top, &start, &pieceY);
    const qreal width = documentSize().width();
    for (; k < l.pieces.size(); ++k) {
        // top + pieceY is the piece's y in the document, and the first piece starting below the
        // clip ends the loop.
        const qreal y = top + pieceY;
        if (y > clip.bottom())
            break;
        QTextLayout *layout = pieceLayout(block, number, k);
        const int from = block.position() + start;
        const int length = l.pieces[k].length;
        const bool last = k + 1 == l.pieces.size();
        const QList<QTextLayout::FormatRange> ranges =
            selectionRanges(context, layout, from, length, painter, y, width, last);
        painter->setPen(context.palette.color(QPalette::Text));
        // Piece lines are laid from 0, so each layout is drawn at its piece's y; whole-block
        // layouts carry their own position instead.
        layout->draw(painter, QPointF(0, y), ranges, clip);
        // m_caret stands in for the context's cursor unless it is -2.
        const int cursorPosition = m_caret >= -1 ? m_caret : context.cursorPosition;
        const int caret = cursorPosition - from;
        // A caret on a piece's end is drawn only on the last piece; elsewhere that position is the
        // next piece's start.
        if (cursorPosition >= 0 && caret >= 0 && (caret < length || (last && caret == length)))
            layout->drawCursor(painter, QPointF(0, y),
                               caret + (cursorPosition == m_preedit.position ? m_preedit.cursor : 0), cursorWidth);
        pieceY += l.pieces[k].height;
        start += length;
    }
}

// Measures a long paragraph's unmeasured pieces with one scratch layout, stopping when the budget
// runs out (a negative budget never does). Returns whether every piece was reached; the block's
// sum is updated either way.
bool ViewLayout::measureLong(int number, const QTextBlock &block, const QElapsedTimer &clock, qint64 budgetMs)
{
    LongBlock &l = m_long.at(number);
    QTextLayout scratch;
    int start = 0;
    bool all = true;
    for (size_t k = 0; k < l.pieces.size(); ++k) {
        Piece &p = l.pieces[k];
        if (!p.measured) {
            if (budgetMs >= 0 && clock.elapsed() >= budgetMs) {
                all = false;
                break;
            }
            // The scratch layout only measures; a piece's own layout, if it has one, is left as it
            // is.
            p.height = float(layPiece(&scratch, block, start, p.length, k == 0));
            p.lines = std::max(scratch.lineCount(), 1);
            p.measured = true;
            // Cleared between pieces, so no more than one piece's lines exist at a time.
            scratch.clearLayout();
        }
        start += p.length;
    }
    sumLong(number, block);
    return all;
}

// The one place a block's height changes: it keeps the count of estimated blocks, the chunk sums
// and the total in step and marks the chunk tops stale. A block in chunk 3 going from 40 to 64
// adds 24 to chunk 3 and to the total.
void ViewLayout::setHeight(int number, float height, int lines, State state) const
{
    const size_t b = size_t(number);
    // The count moves only when a block crosses between Estimated and either of the other states.
    if ((m_state[b] == Estimated) != (state == Estimated))
        m_unmeasured += state == Estimated ? 1 : -1;
    m_state[b] = state;
    m_lines[b] = std::max(lines, 1);
    const float old = m_height[b];
    // An equal height leaves the chunk tops valid.
    if (old == height)
        return;
    m_height[b] = height;
    m_chunkHeight[b / kChunk] += double(height) - old;
    m_total += double(height) - old;
    m_topsStale = true;
}

// Records a block as holding laid-out lines; beyond 2048 entries the oldest loses its lines and
// goes back to Measured, its height still exact.
void ViewLayout::keep(int number) const
{
    m_kept.push_back(number);
    while (m_kept.size() > kKeep) {
        const int old = m_kept.front();
        m_kept.pop_front();
        // Kept twice (laid out again after a change): the later entry stands for it.
        if (std::find(m_kept.begin(), m_kept.end(), old) != m_kept.end())
            continue;
        // Only a block still Held has lines to clear.
        if (size_t(old) < m_state.size() && m_state[size_t(old)] == Held) {
            const QTextBlock block = document()->findBlockByNumber(old);
            if (block.isValid() && block.layout())
                block.layout()->clearLayout();
            m_state[size_t(old)] = Measured;
        }
    }
}

// Gives an ordinary block real lines before it is drawn or hit: unless it is Held with lines,
// laying it out also measures it. The layout is then placed at the block's top; long blocks are
// left to their pieces.
void ViewLayout::ensureLaidOut(const QTextBlock &block, int number) const
{
    if (size_t(number) >= m_state.size() || isLong(number))
        return;
    QTextLayout *layout = block.layout();
    // A Held block without lines had them cleared by refill or applySpans and is laid out again.
    if (m_state[size_t(number)] != Held || layout->lineCount() == 0) {
        const qreal height = layBlock(layout, block);
        setHeight(number, float(height), layout->lineCount(), Held);
        keep(number);
    }
    // Placed every time, because the top moves when blocks above change height.
    layout->setPosition(QPointF(0, blockTop(number)));
}

// Recomputes every chunk sum and the total from the heights; needed whenever blocks are inserted
// or removed, since chunk boundaries then fall on other blocks.
void ViewLayout::sumChunks() const
{
    const size_t n = m_height.size();
    m_chunkHeight.assign((n + kChunk - 1) / kChunk, 0);
    m_total = 0;
    for (size_t b = 0; b < n; ++b)
        m_chunkHeight[b / kChunk] += m_height[b];
    for (const double h : m_chunkHeight)
        m_total += h;
    m_topsStale = true;
}

// A block's y in the document: the margin, the top of its chunk, and the heights before it in the
// chunk, at most 255 additions. Block 600 is in chunk 2: its top plus blocks 512 to 599.
qreal ViewLayout::blockTop(int number) const
{
    // After any height change the chunk tops are rebuilt here in one pass over the chunks.
    if (m_topsStale) {
        m_chunkTop.resize(m_chunkHeight.size());
        double top = 0;
        for (size_t c = 0; c < m_chunkHeight.size(); ++c) {
            m_chunkTop[c] = top;
            top += m_chunkHeight[c];
        }
        m_topsStale = false;
    }
    const size_t c = size_t(number) / kChunk;
    // A number one past the last block, when the last chunk is full, lands past every chunk and
    // gets the total.
    double top = c < m_chunkTop.size() ? m_chunkTop[c] : m_total;
    for (size_t b = c * kChunk; b < size_t(number); ++b)
        top += m_height[b];
    return m_geometry.margin + top;
}

// The block whose extent holds y: upper_bound finds the last chunk starting at or before y, then a
// walk runs inside it. A y above the document gives block 0, and one below it gives the last
// block.
int ViewLayout::blockAt(qreal y) const
{
    const int n = int(m_height.size());
    if (n == 0)
        return 0;
    blockTop(0); // brings the chunk tops up to date
    const double at = y - m_geometry.margin;
    const auto chunk = std::upper_bound(m_chunkTop.begin(), m_chunkTop.end(), at);
    size_t c = chunk == m_chunkTop.begin() ? 0 : size_t(chunk - m_chunkTop.begin()) - 1;
    double top = m_chunkTop[c];
    size_t b = c * kChunk;
    // A block ending exactly at y is passed over, so a y on a boundary belongs to the block below.
    while (b + 1 < size_t(n) && top + m_height[b] <= at)
        top += m_height[b++];
    return int(b);
}

QSizeF ViewLayout::documentSize() const
{
    // The height is every block's height, estimated or not, plus both margins; unwrapped, the
    // width grows to the widest line laid so far.
    const qreal width = m_geometry.wrap ? m_geometry.width : std::max(m_widest, m_geometry.width);
    return QSizeF(width, m_total + 2 * m_geometry.margin);
}

void ViewLayout::announceSize() const
{
    const QSizeF size = documentSize();
    // documentSizeChanged is emitted only when the size differs from the last one emitted; the
    // cast allows the signal from const methods.
    if (size == m_announced)
        return;
    m_announced = size;
    Q_EMIT const_cast<ViewLayout *>(this)->documentSizeChanged(size);
}

qreal ViewLayout::anchorTop() const
{
    // Where the anchor recorded by setViewTop now lies: its block's top, its piece's top in a long
    // block, plus the stored offset.
    qreal top = blockTop(m_viewBlock) + m_viewOffset;
    const auto it = m_long.find(m_viewBlock);
    if (it != m_long.end() && m_viewPiece >= 0) {
        const QTextBlock block = document()->findBlockByNumber(m_viewBlock);
        // The piece index is clamped in case the paragraph has since lost pieces.
        top += pieceTop(block, it->second, std::min(size_t(m_viewPiece), it->second.pieces.size() - 1));
    }
    return top;
}

void ViewLayout::flushShift() const
{
    // Moves the view with its anchor when heights above it changed, but not while drawing or
    // already shifting.
    if (m_shifting || m_drawing || m_height.empty())
        return;
    const int top = int(std::lround(anchorTop()));
    // Under a pixel of difference nothing moves.
    if (std::abs(top - m_viewTop) < 1)
        return;
    // Size is announced before the new top, so the top lies within it; if setViewTop runs during
    // the signal, m_shifting makes it only record the anchor.
    m_shifting = true;
    announceSize();
    Q_EMIT const_cast<ViewLayout *>(this)->anchorMoved(top);
    m_shifting = false;
}

int ViewLayout::pageCount() const
{
    // The document is one endless page.
    return 1;
}

QRectF ViewLayout::frameBoundingRect(QTextFrame *frame) const
{
    // Only the root frame exists here (see suits), and it spans the whole document.
    if (frame != document()->rootFrame())
        return {};
    return QRectF(QPointF(0, 0), documentSize());
}

// The block is laid out first, so the rect has its measured height rather than an estimate;
// outside drawing, the size and anchor then catch up with any height that changed.
QRectF ViewLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid() || block.document() != document())
        return {};
    const int number = block.blockNumber();
    // A block Qt has not yet reported through documentChanged has no entry and gets an empty rect.
    if (size_t(number) >= m_height.size())
        return {};
    ensureLaidOut(block, number);
    const QRectF rect(0, blockTop(number), documentSize().width(), m_height[size_t(number)]);
    if (!m_drawing) {
        announceSize();
        flushShift();
    }
    return rect;
}

// Maps a point to a document position: the block by y, the piece by y inside a long block, then
// the line and x within it. ExactHit gives -1 unless the point lies on a line's text.
int ViewLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    const int number = blockAt(point.y());
    const QTextBlock block = document()->findBlockByNumber(number);
    if (!block.isValid())
        return -1;
    // Laying out can change heights, so the top is read after it.
    ensureLaidOut(block, number);
    qreal top = blockTop(number);
    const QTextLayout *layout = block.layout();
    int start = 0;
    if (const auto it = m_long.find(number); it != m_long.end()) {
        qreal pieceY = 0;
        const size_t k = pieceAtY(block, it->second, point.y() - top, &start, &pieceY);
        layout = pieceLayout(block, number, k);
        top += pieceY;
    }
    const qreal y = point.y() - top;
    // An empty layout gives the block's start for a fuzzy hit.
    if (layout->lineCount() == 0)
        return accuracy == Qt::ExactHit ? -1 : block.position();
    const QTextLine line = lineAtY(layout, y);
    if (accuracy == Qt::ExactHit) {
        const QRectF rect = line.naturalTextRect();
        if (!rect.contains(QPointF(point.x(), y)))
            return -1;
    }
    // xToCursor counts within the piece's text, so the piece's start is added.
    const int position = block.position() + start + line.xToCursor(point.x());
    // Laying the block or piece out may have moved the anchor.
    flushShift();
    return position;
}

// Paints blocks from the one at the clip's top until one starts below it, laying each out on the
// way; a block's background is filled first, then its pieces or its own layout with selections and
// caret.
void ViewLayout::draw(QPainter *painter, const PaintContext &context)
{
    const QTextDocument *d = document();
    const QSizeF size = documentSize();
    // Without a clip the whole document is painted.
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), size);
    const QVariant widthProperty = property("cursorWidth");
    const int cursorWidth = widthProperty.isValid() ? widthProperty.toInt() : 1;
    // m_drawing keeps blockBoundingRect and flushShift from moving the view mid-paint; the size is
    // announced once at the end.
    m_drawing = true;
    int number = blockAt(clip.top());
    for (QTextBlock block = d->findBlockByNumber(number); block.isValid(); block = block.next(), ++number) {
        // Blocks Qt has not reported yet (inside an edit block) wait for the report.
        if (size_t(number) >= m_height.size())
            break;
        const qreal top = blockTop(number);
        if (top > clip.bottom())
            break;
        ensureLaidOut(block, number);
        QTextLayout *layout = block.layout();
        const QTextBlockFormat format = block.blockFormat();
        const QBrush background = format.background();
        if (background.style() != Qt::NoBrush)
            painter->fillRect(QRectF(0, top, size.width(), m_height[size_t(number)]), background);
        if (isLong(number)) {
            drawLong(painter, context, block, number, top, clip, cursorWidth);
            continue;
        }
        const int position = block.position();
        const int length = block.length();
        const QList<QTextLayout::FormatRange> ranges =
            selectionRanges(context, layout, position, length, painter, top, size.width(), false);
        painter->setPen(context.palette.color(QPalette::Text));
        // Drawn at (0, 0) because ensureLaidOut already placed the layout at its block's top.
        layout->draw(painter, QPointF(0, 0), ranges, clip);
        const int caret = context.cursorPosition - position;
        // caret < length covers the position before the separator; the next block's first position
        // is left to that block.
        if (context.cursorPosition >= 0 && caret >= 0 && caret < length)
            layout->drawCursor(painter, QPointF(0, 0), caret, cursorWidth);
    }
    m_drawing = false;
    announceSize();
}

// Records the view's top as an anchor (block, piece in a long paragraph, offset) that later height
// changes are measured against, then lays out from one screen above to two below.
void ViewLayout::setViewTop(qreal y, qreal height)
{
    m_viewTop = y;
    m_viewBlock = blockAt(y);
    // The offset counts from the block's top, or after the next step from its piece's top.
    m_viewOffset = y - blockTop(m_viewBlock);
    m_viewPiece = -1;
    if (const auto it = m_long.find(m_viewBlock); it != m_long.end()) {
        const QTextBlock block = document()->findBlockByNumber(m_viewBlock);
        int start = 0;
        qreal pieceY = 0;
        m_viewPiece = int(pieceAtY(block, it->second, m_viewOffset, &start, &pieceY));
        m_viewOffset -= pieceY;
    }
    if (m_shifting)
        return;
    // The screens around the view laid out now, so scrolling a little shows measured text, and a
    // paragraph above that turns out taller or shorter moves the view with it at once.
    const QTextDocument *d = document();
    // The range runs from one screen height above y to two below it.
    const int from = blockAt(y - height);
    const int to = blockAt(y + 2 * height);
    QTextBlock block = d->findBlockByNumber(from);
    for (int number = from; number <= to && block.isValid(); ++number, block = block.next()) {
        if (const auto it = m_long.find(number); it != m_long.end()) {
            const qreal top = blockTop(number);
            int start = 0;
            qreal pieceY = 0;
            size_t k = pieceAtY(block, it->second, y - height - top, &start, &pieceY);
            // Pieces are laid out from the one at the range's top until one starts two screens
            // below y.
            for (; k < it->second.pieces.size() && top + pieceY < y + 2 * height; ++k) {
                pieceLayout(block, number, k);
                pieceY += it->second.pieces[k].height;
            }
        } else if (m_state[size_t(number)] != Held) {
            ensureLaidOut(block, number);
        }
    }
    // Heights found while laying out may have moved the anchor.
    flushShift();
    announceSize();
}

// Runs after each edit with the changed character range and takes the cheapest update that fits:
// rebuild on a geometry change, nothing when only the page size came back, the recorded spans if
// there are any, piece edits within one long paragraph, or else new estimates for the blocks
// touched.
void ViewLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *d = document();
    // The spans are taken whichever path runs, so they never apply to a later change.
    std::vector<Span> spans = std::move(m_spans);
    m_spans.clear();
    const Geometry geometry = currentGeometry();
    const int n = d->blockCount();
    const int oldN = int(m_height.size());
    // Any geometry change voids every estimate and layout.
    if (!(geometry == m_geometry)) {
        rebuild();
    } else if (from == 0 && charsRemoved == 0 && d->characterCount() == m_chars && n == oldN) {
        // The page size given back, the layout set: nothing moved.
    } else if (!spans.empty()) {
        applySpans(spans);
    } else if (const QTextBlock block = d->findBlock(from);
               n == oldN && isLong(block.blockNumber()) && from + charsAdded < block.position() + block.length()
               && editLong(block.blockNumber(), from - block.position(), charsRemoved, charsAdded)) {
        // Typed into a long paragraph: only its pieces at the change are laid out again.
        m_chars = d->characterCount();
        // editLong put the touched pieces back to estimates, so measuring has to run again.
        restartMeasuring();
        const auto &l = m_long.at(block.blockNumber());
        int start = 0;
        const size_t k = pieceAt(l, from - block.position(), &start);
        const qreal top = blockTop(block.blockNumber()) + pieceTop(block, l, k);
        // Everything from the changed piece down is repainted, since the text after it moves.
        Q_EMIT update(QRectF(0, top - 1, documentSize().width() + 1, 1e9));
        announceSize();
        flushShift();
        // Block numbers are unchanged here, so the view block needs no adjusting.
        return;
    } else {
        // first and newLast bound the blocks holding the change now, and oldLast follows from the
        // count difference: a newline typed in block 5 of 10 gives first 5, newLast 6 and oldLast
        // 5.
        const int first = d->findBlock(from).blockNumber();
        // Clamped so that findBlock stays inside the document.
        const int newLast = d->findBlock(std::min(from + charsAdded, d->characterCount() - 1)).blockNumber();
        const int oldLast = newLast - (n - oldN);
        // A range that cannot fit the old arrays means the report does not match them, so
        // everything is rebuilt.
        if (first < 0 || newLast < first || oldLast < first - 1 || oldLast >= oldN)
            rebuild();
        else
            refill(first, oldLast, newLast);
    }
    m_chars = d->characterCount();
    // Keeps the view's block within the block count.
    m_viewBlock = std::clamp(m_viewBlock, 0, std::max(int(m_height.size()) - 1, 0));
    if (!isLong(m_viewBlock))
        m_viewPiece = -1;
    restartMeasuring();
    const int first = d->findBlock(from).blockNumber();
    // Everything from the first changed block down is repainted.
    Q_EMIT update(QRectF(0, blockTop(std::max(first, 0)) - 1, documentSize().width() + 1, 1e9));
    announceSize();
    flushShift();
}

// Replaces the entries of old blocks first..oldLast with fresh estimates for new blocks
// first..newLast, keeping every other block's height, state and kept lines.
void ViewLayout::refill(int first, int oldLast, int newLast)
{
    const int oldCount = oldLast - first + 1;
    const int newCount = newLast - first + 1;
    // The replaced blocks leave the estimated count; all the new ones join it below.
    for (int b = first; b <= oldLast; ++b)
        m_unmeasured -= m_state[size_t(b)] == Estimated;
    moveLong(first, oldLast, newCount - oldCount);
    const auto at = [first](auto &v) { return v.begin() + first; };
    if (newCount != oldCount) {
        if (newCount > oldCount) {
            // New entries go in after the first oldCount of the range, which moves the entries of
            // later blocks along.
            m_height.insert(at(m_height) + oldCount, size_t(newCount - oldCount), 0.f);
            m_lines.insert(at(m_lines) + oldCount, size_t(newCount - oldCount), 1);
            m_state.insert(at(m_state) + oldCount, size_t(newCount - oldCount), Estimated);
        } else {
            m_height.erase(at(m_height) + newCount, at(m_height) + oldCount);
            m_lines.erase(at(m_lines) + newCount, at(m_lines) + oldCount);
            m_state.erase(at(m_state) + newCount, at(m_state) + oldCount);
        }
    }
    QTextBlock block = document()->findBlockByNumber(first);
    std::vector<int> longs;
    for (int b = first; b <= newLast && block.isValid(); ++b, block = block.next()) {
        m_height[size_t(b)] = estimate(block, &m_lines[size_t(b)]);
        m_state[size_t(b)] = Estimated;
        if (block.length() > kLongParagraph)
            longs.push_back(b);
    }
    m_unmeasured += newCount;
    const int delta = newCount - oldCount;
    std::deque<int> kept;
    for (const int number : m_kept) {
        if (number < first) {
            kept.push_back(number);
        } else if (number > oldLast) {
            kept.push_back(number + delta);
        } else if (number <= newLast) {
            // A paragraph whose format changed keeps the lines of its old format until laid out
            // again, and the caret's moves read them.
            const QTextBlock changed = document()->findBlockByNumber(number);
            if (changed.isValid() && changed.layout())
                changed.layout()->clearLayout();
        }
    }
    m_kept = std::move(kept);
    // A view block after the range moves with it, and one inside it past newLast moves back to
    // newLast.
    if (m_viewBlock > oldLast)
        m_viewBlock += delta;
    else if (m_viewBlock > newLast)
        m_viewBlock = newLast;
    // With the count unchanged, chunk boundaries stay put, so only chunks meeting the range are
    // summed again: blocks 250..260 resum chunks 0 and 1.
    if (delta != 0) {
        sumChunks();
    } else {
        for (size_t c = size_t(first) / kChunk; c <= size_t(newLast) / kChunk; ++c) {
            double sum = 0;
            for (size_t b = c * kChunk; b < std::min(m_height.size(), (c + 1) * kChunk); ++b)
                sum += m_height[b];
            m_total += sum - m_chunkHeight[c];
            m_chunkHeight[c] = sum;
        }
        m_topsStale = true;
    }
    // Long blocks are cut after the sums are right, because makeLong changes them through
    // setHeight.
    for (const int number : longs)
        makeLong(number, document()->findBlockByNumber(number));
}

// Applies several block replacements at once, each span saying old blocks first..last became count
// new ones. Spans must be ascending, disjoint and within the old blocks, and must sum to Qt's
// block count, or everything is rebuilt: 10 old blocks with spans 2..3 to 1 and 7..7 to 3 give 10
// - 1 + 2 = 11.
void ViewLayout::applySpans(const std::vector<Span> &spans)
{
    const QTextDocument *d = document();
    const int n = d->blockCount();
    const int oldN = int(m_height.size());
    // The spans must account for the blocks Qt reports, or they describe another change.
    int expected = oldN;
    int last = -1;
    for (const Span &s : spans) {
        if (s.first <= last || s.last < s.first || s.last >= oldN || s.count < 1) {
            rebuild();
            return;
        }
        expected += s.count - (s.last - s.first + 1);
        last = s.last;
    }
    if (expected != n) {
        rebuild();
        return;
    }
    std::vector<float> height;
    std::vector<int> lines;
    std::vector<State> state;
    height.reserve(size_t(n));
    lines.reserve(size_t(n));
    state.reserve(size_t(n));
    int unmeasured = 0;
    int old = 0;
    // Copies the untouched old entries up to end, counting the estimated ones.
    const auto copyTo = [&](int end) {
        height.insert(height.end(), m_height.begin() + old, m_height.begin() + end);
        lines.insert(lines.end(), m_lines.begin() + old, m_lines.begin() + end);
        for (int b = old; b < end; ++b) {
            state.push_back(m_state[size_t(b)]);
            unmeasured += m_state[size_t(b)] == Estimated;
        }
    };
    for (const Span &s : spans) {
        copyTo(s.first);
        // A span's new blocks begin at the output's current size, which is their number in the new
        // document.
        QTextBlock block = d->findBlockByNumber(int(height.size()));
        for (int k = 0; k < s.count && block.isValid(); ++k, block = block.next()) {
            int count = 1;
            height.push_back(estimate(block, &count));
            lines.push_back(count);
            state.push_back(Estimated);
            ++unmeasured;
        }
        old = s.last + 1;
    }
    copyTo(oldN);
    m_height = std::move(height);
    m_lines = std::move(lines);
    m_state = std::move(state);
    m_unmeasured = unmeasured;
    // Kept blocks move with the blocks before them; those in a span were replaced.
    std::deque<int> kept;
    // Outside a span a kept block moves by the growth of the spans before it; inside one its old
    // lines are cleared.
    for (const int number : m_kept) {
        int shift = 0;
        bool replaced = false;
        for (const Span &s : spans) {
            if (number < s.first)
                break;
            if (number <= s.last) {
                replaced = true;
                break;
            }
            shift += s.count - (s.last - s.first + 1);
        }
        // The Held test reads the new arrays at the moved number.
        if (!replaced && number + shift < n && m_state[size_t(number + shift)] == Held) {
            kept.push_back(number + shift);
        } else if (replaced) {
            const QTextBlock changed = d->findBlockByNumber(number + shift);
            if (changed.isValid() && changed.layout())
                changed.layout()->clearLayout();
        }
    }
    m_kept = std::move(kept);
    // A view block inside a span goes to the matching new block, or to the span's last if it
    // shrank; otherwise shift carries it past the spans before it.
    int shift = 0;
    for (const Span &s : spans) {
        if (m_viewBlock < s.first)
            break;
        if (m_viewBlock <= s.last) {
            m_viewBlock = s.first + shift + std::min(m_viewBlock - s.first, s.count - 1);
            shift = 0;
            break;
        }
        shift += s.count - (s.last - s.first + 1);
    }
    m_viewBlock += shift;
    sumChunks();
    // Long paragraphs move like kept blocks; those in a span are cut again.
    std::map<int, LongBlock> moved;
    std::deque<std::pair<int, int>> keptPieces;
    // -1 for blocks inside a span, which get no new number.
    const auto newNumber = [&spans](int number) {
        int delta = 0;
        for (const Span &s : spans) {
            if (number < s.first)
                break;
            if (number <= s.last)
                return -1;
            delta += s.count - (s.last - s.first + 1);
        }
        return number + delta;
    };
    for (auto &[number, l] : m_long) {
        if (const int to = newNumber(number); to >= 0)
            moved.emplace(to, std::move(l));
    }
    for (const auto &[number, piece] : m_keptPieces) {
        if (const int to = newNumber(number); to >= 0)
            keptPieces.emplace_back(to, piece);
    }
    m_long = std::move(moved);
    m_keptPieces = std::move(keptPieces);
    // Long blocks inside spans are cut afresh; at turns a span's old first number into its new
    // one.
    int at = 0;
    for (const Span &s : spans) {
        const int first = s.first + at;
        QTextBlock block = d->findBlockByNumber(first);
        for (int k = 0; k < s.count && block.isValid(); ++k, block = block.next()) {
            if (block.length() > kLongParagraph)
                makeLong(first + k, block);
        }
        at += s.count - (s.last - s.first + 1);
    }
}

void ViewLayout::restartMeasuring()
{
    // A 0 ms timer, so a slice runs on each pass of the event loop until nothing is estimated.
    if (m_unmeasured > 0 && !m_measure.isActive())
        m_measure.start(0, this);
}

void ViewLayout::timerEvent(QTimerEvent *event)
{
    // Timers other than the measuring one go to the base class.
    if (event->timerId() != m_measure.timerId()) {
        QAbstractTextDocumentLayout::timerEvent(event);
        return;
    }
    measureSlice(kSliceMs);
}

// Measures estimated blocks round robin from where the last slice stopped, until the budget runs
// out, nothing is estimated or every block has been visited once; a negative budget has no limit.
void ViewLayout::measureSlice(qint64 budgetMs)
{
    const QTextDocument *d = document();
    const int n = int(m_height.size());
    if (m_unmeasured <= 0 || n == 0) {
        m_measure.stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // m_measureAt may lie past the end after blocks were removed.
    int number = m_measureAt < n ? m_measureAt : 0;
    QTextBlock block = d->findBlockByNumber(number);
    QTextLayout scratch;
    scratch.setFont(m_geometry.font);
    int visited = 0;
    while (m_unmeasured > 0 && visited < n && (budgetMs < 0 || clock.elapsed() < budgetMs)) {
        // A long block is measured piece by piece; if its budget runs out the slice stops at that
        // block, and the next slice resumes there.
        if (m_state[size_t(number)] == Estimated && isLong(number)) {
            if (!measureLong(number, block, clock, budgetMs))
                break;
        } else if (m_state[size_t(number)] == Estimated) {
            // A scratch layout measures the block; the block's own layout is untouched, so the
            // block is Measured, not Held.
            scratch.setText(block.text());
            scratch.setFormats(block.textFormats());
            const qreal height = layBlock(&scratch, block);
            setHeight(number, float(height), scratch.lineCount(), Measured);
            scratch.clearLayout();
        }
        ++visited;
        ++number;
        block = block.next();
        // Past the last block, the walk wraps to block 0.
        if (!block.isValid()) {
            number = 0;
            block = d->begin();
        }
    }
    m_measureAt = number;
    if (m_unmeasured <= 0)
        m_measure.stop();
    // The heights just measured may change the size and move the anchor.
    announceSize();
    flushShift();
}

void ViewLayout::measureAll()
{
    // Measures every block now, returning only when none is left estimated.
    measureSlice(-1);
}

} // namespace platform
