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

bool ViewLayout::Geometry::operator==(const Geometry &o) const
{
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
    rebuild();
}

ViewLayout::~ViewLayout() = default;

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
    g.wrap = g.width > 0 && g.option.wrapMode() != QTextOption::NoWrap;
    g.font = d->defaultFont();
    g.margin = d->documentMargin();
    g.indentWidth = d->indentWidth();
    return g;
}

void ViewLayout::rebuild()
{
    QTextDocument *d = document();
    for (const int number : m_kept) {
        if (size_t(number) < m_state.size() && m_state[size_t(number)] == Held) {
            const QTextBlock block = d->findBlockByNumber(number);
            if (block.isValid() && block.layout())
                block.layout()->clearLayout();
        }
    }
    m_kept.clear();
    m_geometry = currentGeometry();
    {
        // One line of Han text as the layout makes it: its height and a character's advance.
        QTextLayout probe(QStringLiteral("中中中中"), m_geometry.font);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        line.setLeadingIncluded(true);
        line.setLineWidth(kNoWrapWidth);
        probe.endLayout();
        const QFontMetricsF metrics(m_geometry.font);
        m_lineSpacing = line.height() > 0 ? line.height() : metrics.lineSpacing();
        // A blank line has the height of the font itself, not of the Han font standing in for it.
        QTextLayout blank(QString(), m_geometry.font);
        blank.beginLayout();
        QTextLine empty = blank.createLine();
        empty.setLeadingIncluded(true);
        empty.setLineWidth(kNoWrapWidth);
        blank.endLayout();
        m_blankSpacing = empty.height() > 0 ? empty.height() : metrics.lineSpacing();
        m_advance = line.naturalTextWidth() / 4;
        if (m_advance <= 0)
            m_advance = std::max<qreal>(metrics.averageCharWidth(), 1);
    }
    m_widest = 0;
    const size_t n = size_t(d->blockCount());
    m_height.assign(n, 0);
    m_lines.assign(n, 1);
    m_state.assign(n, Estimated);
    size_t b = 0;
    for (QTextBlock block = d->begin(); block.isValid() && b < n; block = block.next(), ++b)
        m_height[b] = estimate(block, &m_lines[b]);
    m_unmeasured = int(n);
    sumChunks();
    m_chars = d->characterCount();
    m_measureAt = 0;
    m_viewBlock = std::min(m_viewBlock, int(n) - 1);
    restartMeasuring();
}

float ViewLayout::estimate(const QTextBlock &block, int *lines) const
{
    const QTextBlockFormat f = block.blockFormat();
    const int length = block.length() - 1;
    int n = 1;
    if (m_geometry.wrap && length > 1) {
        const qreal width = m_geometry.width - 2 * m_geometry.margin - f.leftMargin() - f.rightMargin()
                            - f.indent() * m_geometry.indentWidth;
        const qreal perLine = std::max<qreal>(std::floor(width / m_advance), 1);
        n = int(std::ceil((length + std::max<qreal>(f.textIndent(), 0) / m_advance) / perLine));
        n = std::max(n, 1);
    }
    *lines = n;
    return float(n * lineAdvance(f, length > 0 ? m_lineSpacing : m_blankSpacing) + f.topMargin() + f.bottomMargin());
}

qreal ViewLayout::layBlock(QTextLayout *layout, const QTextBlock &block) const
{
    const QTextBlockFormat f = block.blockFormat();
    QTextOption option = m_geometry.option;
    option.setAlignment(f.alignment());
    if (f.layoutDirection() != Qt::LayoutDirectionAuto)
        option.setTextDirection(f.layoutDirection());
    const bool wrap = m_geometry.wrap && !f.nonBreakableLines();
    if (!wrap)
        option.setWrapMode(QTextOption::NoWrap);
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    if (!tabs.isEmpty())
        option.setTabs(tabs);
    layout->setTextOption(option);
    const qreal left = m_geometry.margin + f.leftMargin() + f.indent() * m_geometry.indentWidth;
    const qreal right = m_geometry.margin + f.rightMargin();
    const qreal width = m_geometry.width - left - right;
    qreal y = f.topMargin();
    layout->beginLayout();
    for (bool first = true;; first = false) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        const qreal indent = first ? f.textIndent() : 0;
        line.setLeadingIncluded(true);
        line.setLineWidth(wrap ? std::max<qreal>(width - indent, 1) : kNoWrapWidth);
        line.setPosition(QPointF(left + indent, y));
        y += lineAdvance(f, line.height());
        if (!wrap)
            m_widest = std::max(m_widest, left + indent + line.naturalTextWidth() + right);
    }
    layout->endLayout();
    if (layout->lineCount() == 0)
        y += lineAdvance(f, m_blankSpacing);
    return y + f.bottomMargin();
}

void ViewLayout::setHeight(int number, float height, int lines, State state) const
{
    const size_t b = size_t(number);
    if ((m_state[b] == Estimated) != (state == Estimated))
        m_unmeasured += state == Estimated ? 1 : -1;
    m_state[b] = state;
    m_lines[b] = std::max(lines, 1);
    const float old = m_height[b];
    if (old == height)
        return;
    m_height[b] = height;
    m_chunkHeight[b / kChunk] += double(height) - old;
    m_total += double(height) - old;
    m_topsStale = true;
}

void ViewLayout::keep(int number) const
{
    m_kept.push_back(number);
    while (m_kept.size() > kKeep) {
        const int old = m_kept.front();
        m_kept.pop_front();
        // Kept twice (laid out again after a change): the later entry stands for it.
        if (std::find(m_kept.begin(), m_kept.end(), old) != m_kept.end())
            continue;
        if (size_t(old) < m_state.size() && m_state[size_t(old)] == Held) {
            const QTextBlock block = document()->findBlockByNumber(old);
            if (block.isValid() && block.layout())
                block.layout()->clearLayout();
            m_state[size_t(old)] = Measured;
        }
    }
}

void ViewLayout::ensureLaidOut(const QTextBlock &block, int number) const
{
    if (size_t(number) >= m_state.size())
        return;
    QTextLayout *layout = block.layout();
    if (m_state[size_t(number)] != Held || layout->lineCount() == 0) {
        const qreal height = layBlock(layout, block);
        setHeight(number, float(height), layout->lineCount(), Held);
        keep(number);
    }
    layout->setPosition(QPointF(0, blockTop(number)));
}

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

qreal ViewLayout::blockTop(int number) const
{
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
    double top = c < m_chunkTop.size() ? m_chunkTop[c] : m_total;
    for (size_t b = c * kChunk; b < size_t(number); ++b)
        top += m_height[b];
    return m_geometry.margin + top;
}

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
    while (b + 1 < size_t(n) && top + m_height[b] <= at)
        top += m_height[b++];
    return int(b);
}

QSizeF ViewLayout::documentSize() const
{
    const qreal width = m_geometry.wrap ? m_geometry.width : std::max(m_widest, m_geometry.width);
    return QSizeF(width, m_total + 2 * m_geometry.margin);
}

void ViewLayout::announceSize() const
{
    const QSizeF size = documentSize();
    if (size == m_announced)
        return;
    m_announced = size;
    Q_EMIT const_cast<ViewLayout *>(this)->documentSizeChanged(size);
}

void ViewLayout::flushShift() const
{
    if (m_shifting || m_drawing || m_height.empty())
        return;
    const int top = int(std::lround(blockTop(m_viewBlock) + m_viewOffset));
    if (std::abs(top - m_viewTop) < 1)
        return;
    m_shifting = true;
    announceSize();
    Q_EMIT const_cast<ViewLayout *>(this)->anchorMoved(top);
    m_shifting = false;
}

int ViewLayout::pageCount() const
{
    return 1;
}

QRectF ViewLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame != document()->rootFrame())
        return {};
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF ViewLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid() || block.document() != document())
        return {};
    const int number = block.blockNumber();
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

int ViewLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    const int number = blockAt(point.y());
    const QTextBlock block = document()->findBlockByNumber(number);
    if (!block.isValid())
        return -1;
    ensureLaidOut(block, number);
    const qreal top = blockTop(number);
    const QTextLayout *layout = block.layout();
    const qreal y = point.y() - top;
    if (layout->lineCount() == 0)
        return accuracy == Qt::ExactHit ? -1 : block.position();
    int lo = 0;
    int hi = layout->lineCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (layout->lineAt(mid).y() <= y)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextLine line = layout->lineAt(lo);
    if (accuracy == Qt::ExactHit) {
        const QRectF rect = line.naturalTextRect();
        if (!rect.contains(QPointF(point.x(), y)))
            return -1;
    }
    const int position = block.position() + line.xToCursor(point.x());
    flushShift();
    return position;
}

void ViewLayout::draw(QPainter *painter, const PaintContext &context)
{
    const QTextDocument *d = document();
    const QSizeF size = documentSize();
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), size);
    const QVariant widthProperty = property("cursorWidth");
    const int cursorWidth = widthProperty.isValid() ? widthProperty.toInt() : 1;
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
        const int position = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> ranges;
        for (const Selection &s : context.selections) {
            if (s.format.boolProperty(QTextFormat::FullWidthSelection)) {
                const int at = s.cursor.position() - position;
                if (at >= 0 && at < length) {
                    const QTextLine line = layout->lineForTextPosition(at);
                    if (line.isValid())
                        painter->fillRect(QRectF(0, top + line.y(), size.width(), line.height()), s.format.background());
                }
                continue;
            }
            const int from = std::max(s.cursor.selectionStart() - position, 0);
            const int to = std::min(s.cursor.selectionEnd() - position, length);
            if (from >= to)
                continue;
            QTextLayout::FormatRange range;
            range.start = from;
            range.length = to - from;
            range.format = s.format;
            ranges.append(range);
        }
        painter->setPen(context.palette.color(QPalette::Text));
        layout->draw(painter, QPointF(0, 0), ranges, clip);
        const int caret = context.cursorPosition - position;
        if (context.cursorPosition >= 0 && caret >= 0 && caret < length)
            layout->drawCursor(painter, QPointF(0, 0), caret, cursorWidth);
    }
    m_drawing = false;
    announceSize();
}

void ViewLayout::setViewTop(qreal y, qreal height)
{
    m_viewTop = y;
    m_viewBlock = blockAt(y);
    m_viewOffset = y - blockTop(m_viewBlock);
    if (m_shifting)
        return;
    // The screens around the view laid out now, so scrolling a little shows measured text, and a
    // paragraph above that turns out taller or shorter moves the view with it at once.
    const QTextDocument *d = document();
    const int from = blockAt(y - height);
    const int to = blockAt(y + 2 * height);
    QTextBlock block = d->findBlockByNumber(from);
    for (int number = from; number <= to && block.isValid(); ++number, block = block.next()) {
        if (m_state[size_t(number)] != Held)
            ensureLaidOut(block, number);
    }
    flushShift();
    announceSize();
}

void ViewLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *d = document();
    std::vector<Span> spans = std::move(m_spans);
    m_spans.clear();
    const Geometry geometry = currentGeometry();
    const int n = d->blockCount();
    const int oldN = int(m_height.size());
    if (!(geometry == m_geometry)) {
        rebuild();
    } else if (from == 0 && charsRemoved == 0 && d->characterCount() == m_chars && n == oldN) {
        // The page size given back, the layout set: nothing moved.
    } else if (!spans.empty()) {
        applySpans(spans);
    } else {
        const int first = d->findBlock(from).blockNumber();
        const int newLast = d->findBlock(std::min(from + charsAdded, d->characterCount() - 1)).blockNumber();
        const int oldLast = newLast - (n - oldN);
        if (first < 0 || newLast < first || oldLast < first - 1 || oldLast >= oldN)
            rebuild();
        else
            refill(first, oldLast, newLast);
    }
    m_chars = d->characterCount();
    m_viewBlock = std::clamp(m_viewBlock, 0, std::max(int(m_height.size()) - 1, 0));
    restartMeasuring();
    const int first = d->findBlock(from).blockNumber();
    Q_EMIT update(QRectF(0, blockTop(std::max(first, 0)) - 1, documentSize().width() + 1, 1e9));
    announceSize();
    flushShift();
}

void ViewLayout::refill(int first, int oldLast, int newLast)
{
    const int oldCount = oldLast - first + 1;
    const int newCount = newLast - first + 1;
    for (int b = first; b <= oldLast; ++b)
        m_unmeasured -= m_state[size_t(b)] == Estimated;
    const auto at = [first](auto &v) { return v.begin() + first; };
    if (newCount != oldCount) {
        if (newCount > oldCount) {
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
    for (int b = first; b <= newLast && block.isValid(); ++b, block = block.next()) {
        m_height[size_t(b)] = estimate(block, &m_lines[size_t(b)]);
        m_state[size_t(b)] = Estimated;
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
    if (m_viewBlock > oldLast)
        m_viewBlock += delta;
    else if (m_viewBlock > newLast)
        m_viewBlock = newLast;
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
}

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
        if (!replaced && number + shift < n && m_state[size_t(number + shift)] == Held) {
            kept.push_back(number + shift);
        } else if (replaced) {
            const QTextBlock changed = d->findBlockByNumber(number + shift);
            if (changed.isValid() && changed.layout())
                changed.layout()->clearLayout();
        }
    }
    m_kept = std::move(kept);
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
}

void ViewLayout::restartMeasuring()
{
    if (m_unmeasured > 0 && !m_measure.isActive())
        m_measure.start(0, this);
}

void ViewLayout::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_measure.timerId()) {
        QAbstractTextDocumentLayout::timerEvent(event);
        return;
    }
    measureSlice(kSliceMs);
}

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
    int number = m_measureAt < n ? m_measureAt : 0;
    QTextBlock block = d->findBlockByNumber(number);
    QTextLayout scratch;
    scratch.setFont(m_geometry.font);
    int visited = 0;
    while (m_unmeasured > 0 && visited < n && (budgetMs < 0 || clock.elapsed() < budgetMs)) {
        if (m_state[size_t(number)] == Estimated) {
            scratch.setText(block.text());
            scratch.setFormats(block.textFormats());
            const qreal height = layBlock(&scratch, block);
            setHeight(number, float(height), scratch.lineCount(), Measured);
            scratch.clearLayout();
        }
        ++visited;
        ++number;
        block = block.next();
        if (!block.isValid()) {
            number = 0;
            block = d->begin();
        }
    }
    m_measureAt = number;
    if (m_unmeasured <= 0)
        m_measure.stop();
    announceSize();
    flushShift();
}

void ViewLayout::measureAll()
{
    measureSlice(-1);
}

} // namespace platform
