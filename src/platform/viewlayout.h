// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextLayout>
#include <QTextOption>
#include <QBasicTimer>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class QElapsedTimer;
class QTextBlock;
class QTextBlockFormat;

namespace platform {

// The layout of a long text of plain paragraphs. Qt's own layout places every paragraph above the
// one shown, so opening, jumping into or rewriting a novel costs a layout of everything up to the
// view; this one lays a paragraph out only where it is looked at (drawn, hit, its caret shown) and
// estimates the height of the others from their length — exact enough for Chinese prose, where a
// paragraph of n characters of one advance takes ceil(n * advance / width) lines. Estimates give way
// to measured heights in idle slices; the view is held on the paragraph at its top and how far into
// it, so when heights above it change, the view moves with that paragraph (anchorMoved) and the
// text the reader sees stays where it is. Only the paragraphs near the view keep
// their lines, so the memory stays a few bytes per paragraph whatever the text's size.
//
// It draws what a plain text holds: paragraphs with their margins, indents, alignment and line
// height, and runs with any character format. Tables, frames, lists and pictures are left to Qt's
// layout (suits).
class ViewLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT

public:
    explicit ViewLayout(QTextDocument *doc);
    ~ViewLayout() override;

    // Whether the document holds nothing but paragraphs this layout draws. text is its text as the
    // editor keeps it, searched for pictures and embedded objects.
    static bool suits(const QTextDocument &doc, QStringView text);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    // Lays the block out when it has no lines, as Qt's layout does for a block it has not reached.
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // Whether every paragraph has been measured, so the display lines are known without layout.
    bool measured() const { return m_unmeasured == 0; }
    // How many paragraphs, and pieces of long ones, still have only an estimate.
    int unmeasured() const;
    // Measures what is left at once.
    void measureAll();
    // Display lines of a paragraph: exact once it is measured, an estimate before.
    int lineCount(int blockNumber) const { return m_lines[size_t(blockNumber)]; }

    // Where the view's top is, in document pixels: the paragraph there becomes the view's anchor.
    void setViewTop(qreal y, qreal height);

    // The replacements of the next change, made in one edit block: each replaces the old blocks
    // [first, last] with count blocks, in ascending order. Paragraphs between them keep their
    // measured heights, however wide the change Qt reports.
    struct Span {
        int first;
        int last;
        int count;
    };
    void expectSpans(std::vector<Span> spans) { m_spans = std::move(spans); }

    // A paragraph this long (a text without line breaks) is set in pieces of a few thousand
    // characters, each starting a line, cut after a sentence where one is near: laying out a
    // paragraph of megabytes at once takes seconds and a glyph store of hundreds of megabytes, and
    // every key typed into it would do so again. Its own QTextBlock::layout() stays empty, so Qt's
    // caret and line moves do not know its lines; the editor asks for them here.
    static constexpr int kLongParagraph = 16384;
    bool isLong(int blockNumber) const { return m_long.count(blockNumber) != 0; }
    // A display line of a long paragraph: where it starts and how long it is (relative to the
    // paragraph), its number in the paragraph and its place (relative to the paragraph's top).
    struct Line {
        bool valid = false;
        int start = 0;
        int length = 0;
        int number = 0;
        qreal y = 0;
        qreal height = 0;
    };
    // The line holding position (relative to the paragraph), and the n-th line.
    Line longLineAt(const QTextBlock &block, int position) const;
    Line longLine(const QTextBlock &block, int index) const;
    // The display line holding a position of a laid-out layout, found by halving: a paragraph of a
    // megabyte has thousands, which QTextLayout::lineForTextPosition walks one by one.
    static QTextLine lineOfPosition(const QTextLayout *layout, int position);
    // The document's text in [from, to) of one paragraph, without laying the paragraph out.
    static QString textOf(const QTextDocument *d, int from, int to);
    // The caret's rectangle at a document position inside a long paragraph; null elsewhere.
    QRectF caretRect(int position) const;
    // The caret in a long paragraph, drawn from here rather than from the text control, whose
    // blinking would lay the whole paragraph out: position -1 for none shown, -2 to leave it to Qt.
    void setCaret(int position, bool shown);
    // Text being composed by an input method at a document position inside a long paragraph, shown
    // there with its formats (relative to it) and its caret; an empty text ends it.
    void setPreedit(int position, const QString &text, int cursor, const QList<QTextLayout::FormatRange> &formats);

Q_SIGNALS:
    // Heights above the view's paragraph changed: top is where the view shows the same text now.
    void anchorMoved(int top);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    void timerEvent(QTimerEvent *event) override;

private:
    enum State : std::uint8_t { Estimated, Measured, Held };

    struct Geometry {
        qreal width = 0;
        bool wrap = true;
        QFont font;
        qreal margin = 0;
        qreal indentWidth = 0;
        QTextOption option;
        bool operator==(const Geometry &o) const;
    };
    Geometry currentGeometry() const;

    void rebuild();
    void refill(int first, int oldLast, int newLast);
    void applySpans(const std::vector<Span> &spans);
    float estimate(const QTextBlock &block, int *lines) const;
    QTextOption optionFor(const QTextBlockFormat &f, bool wrap) const;
    qreal layBlock(QTextLayout *layout, const QTextBlock &block) const;
    // Lays out a layout's lines from y on, the first indented when asked; returns the y after them.
    qreal layLines(QTextLayout *layout, const QTextBlockFormat &f, qreal y, bool indentFirst) const;
    void ensureLaidOut(const QTextBlock &block, int number) const;
    void setHeight(int number, float height, int lines, State state) const;
    void keep(int number) const;
    void sumChunks() const;
    qreal blockTop(int number) const;
    int blockAt(qreal y) const;
    // Measures for budgetMs milliseconds, or to the end when it is negative.
    void measureSlice(qint64 budgetMs);
    void restartMeasuring();
    void announceSize() const;
    void flushShift() const;
    qreal anchorTop() const;

    struct Piece {
        int length = 0;
        int lines = 1;
        float height = 0;
        bool measured = false;
        std::unique_ptr<QTextLayout> layout; // near the view only
    };
    struct LongBlock {
        std::vector<Piece> pieces;
    };
    // Where the piece starting at start should end.
    int pieceEnd(const QTextBlock &block, int start, int length) const;
    void cutPieces(const QTextBlock &block, LongBlock &into, int from, int to) const;
    void makeLong(int number, const QTextBlock &block);
    void sumLong(int number, const QTextBlock &block) const;
    float estimatePiece(const QTextBlockFormat &f, int length, bool first, int *lines) const;
    qreal layPiece(QTextLayout *layout, const QTextBlock &block, int start, int length, bool first) const;
    QTextLayout *pieceLayout(const QTextBlock &block, int number, size_t piece) const;
    // The piece holding a position (relative), its start and its top (relative to the block).
    size_t pieceAt(const LongBlock &l, int position, int *start) const;
    qreal pieceTop(const QTextBlock &block, const LongBlock &l, size_t piece) const;
    size_t pieceAtY(const QTextBlock &block, const LongBlock &l, qreal y, int *start, qreal *top) const;
    bool editLong(int number, int from, int removed, int added);
    void moveLong(int first, int oldLast, int delta);
    void drawLong(QPainter *painter, const PaintContext &context, const QTextBlock &block, int number, qreal top,
                  const QRectF &clip, int cursorWidth) const;
    bool measureLong(int number, const QTextBlock &block, const QElapsedTimer &clock, qint64 budgetMs);

    Geometry m_geometry;
    qreal m_lineSpacing = 0;  // a line of Han text
    qreal m_blankSpacing = 0; // an empty line
    qreal m_advance = 0;
    // What the last block format estimated gives, by its index in the document.
    struct EstimateFormat {
        int index = -1;
        qreal width = 0;
        qreal perLine = 1;
        qreal indent = 0;
        qreal line = 0;
        qreal blank = 0;
        qreal margins = 0;
    };
    mutable EstimateFormat m_estimateFormat;

    // Per block: height (margins included), display lines, and how they are known.
    mutable std::vector<float> m_height;
    mutable std::vector<int> m_lines;
    mutable std::vector<State> m_state;
    mutable int m_unmeasured = 0;
    // Heights summed by chunks of blocks, and the tops of the chunks, recomputed when stale.
    mutable std::vector<double> m_chunkHeight;
    mutable std::vector<double> m_chunkTop;
    mutable bool m_topsStale = true;
    mutable double m_total = 0;
    mutable qreal m_widest = 0; // without wrapping: the widest line laid out so far

    // Blocks holding lines, oldest first.
    mutable std::deque<int> m_kept;

    int m_chars = 0; // the document's length when last told of a change
    qreal m_viewTop = 0;
    int m_viewBlock = 0;
    qreal m_viewOffset = 0; // how far into the view's paragraph (or piece of it) its top is
    int m_viewPiece = -1;   // in a long paragraph, the piece at the view's top
    mutable bool m_shifting = false;
    mutable bool m_drawing = false;
    mutable QSizeF m_announced;
    std::vector<Span> m_spans;

    mutable std::map<int, LongBlock> m_long;
    int m_caret = -2;
    struct Preedit {
        int position = -1;
        QString text;
        int cursor = 0;
        QList<QTextLayout::FormatRange> formats;
    } m_preedit;
    void dropPieceAt(int position);
    // Pieces holding a layout, oldest first: (block, piece).
    mutable std::deque<std::pair<int, int>> m_keptPieces;

    QBasicTimer m_measure;
    int m_measureAt = 0;
};

} // namespace platform
