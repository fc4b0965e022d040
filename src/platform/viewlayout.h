// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextOption>
#include <QBasicTimer>

#include <cstdint>
#include <deque>
#include <vector>

class QTextBlock;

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
    // How many paragraphs still have only an estimate.
    int unmeasured() const { return m_unmeasured; }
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
    qreal layBlock(QTextLayout *layout, const QTextBlock &block) const;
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

    Geometry m_geometry;
    qreal m_lineSpacing = 0;  // a line of Han text
    qreal m_blankSpacing = 0; // an empty line
    qreal m_advance = 0;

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
    qreal m_viewOffset = 0; // how far into the view's paragraph its top is
    mutable bool m_shifting = false;
    mutable bool m_drawing = false;
    mutable QSizeF m_announced;
    std::vector<Span> m_spans;

    QBasicTimer m_measure;
    int m_measureAt = 0;
};

} // namespace platform
