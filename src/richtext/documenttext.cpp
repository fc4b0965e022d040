// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/documenttext.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <vector>

namespace richtext {

bool isBlockSeparator(QChar c)
{
    // Besides the paragraph separator, these two characters mark where the document opens and
    // closes frames.
    return c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

QString documentText(const QTextDocument &doc)
{
    // toPlainText() would turn no-break spaces into spaces; the raw text keeps every character.
    return modelFromRaw(doc.toRawText());
}

// Yields one item for each child frame or valid block in iterator order. A frame item has an
// invalid block, and a block item has a null frame.
std::vector<FrameItem> frameItems(QTextFrame::iterator begin, QTextFrame::iterator end)
{
    std::vector<FrameItem> items;
    for (auto it = begin; it != end; ++it) {
        if (const QTextFrame *f = it.currentFrame())
            items.push_back({{}, f});
        else if (it.currentBlock().isValid())
            items.push_back({it.currentBlock(), nullptr});
    }
    return items;
}

// A block length of 1 is only the block's own separator, so the block is empty. For example, with
// [empty block, table, text], item 0 is padding, and with [text, table, empty block], item 2 is
// padding. An empty paragraph between two tables is kept.
bool isFramePadding(const std::vector<FrameItem> &items, std::size_t i)
{
    if (items[i].frame || items[i].block.length() > 1)
        return false;
    return (i == 0 && i + 1 < items.size() && items[1].frame) || (i > 0 && i + 1 == items.size() && items[i - 1].frame);
}

namespace {

// Appends the blocks and tables between begin and end, separated by breaks (CR LF in the body,
// "\v" within a cell).
void appendFlat(QTextFrame::iterator begin, QTextFrame::iterator end, bool inCell, QString &out)
{
    const QStringView breakText = inCell ? QStringView(u"\v") : QStringView(u"\r\n");
    const std::vector<FrameItem> items = frameItems(begin, end);
    bool first = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const FrameItem &item = items[i];
        // Padding is skipped before `first` is cleared, so no break is written for it.
        if (isFramePadding(items, i))
            continue;
        if (!first)
            out += breakText;
        first = false;
        if (!item.frame) {
            // Blocks go through modelFromRaw, so line separators inside them become "\v".
            out += modelFromRaw(item.block.text());
            continue;
        }
        const auto *table = qobject_cast<const QTextTable *>(item.frame);
        // A frame that is not a table is flattened in place, in the same body or cell context.
        if (!table) {
            appendFlat(item.frame->begin(), item.frame->end(), inCell, out);
            continue;
        }
        for (int r = 0; r < table->rows(); ++r) {
            if (r > 0)
                out += breakText;
            // c jumps past a merged cell's span, so the cell is written once with one tab before
            // it. For example, a cell at column 1 spanning three columns sends c to 4.
            for (int c = 0; c < table->columns();) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (c > 0)
                    out += u'\t';
                // A cell merged down from an earlier row is written only in its first row. Later
                // rows get an empty field between the tabs.
                if (cell.row() == r)
                    appendFlat(cell.begin(), cell.end(), true, out);
                c = std::max(c + 1, cell.column() + cell.columnSpan());
            }
        }
    }
}

} // namespace

QString plainDocumentText(const QTextDocument &doc)
{
    // A document with no tables or other frames takes the raw-text path instead of the item walk.
    if (doc.rootFrame()->childFrames().isEmpty())
        return documentText(doc);
    QString out;
    appendFlat(doc.rootFrame()->begin(), doc.rootFrame()->end(), false, out);
    return out;
}

// Text between separators is copied in slices. The reserve allows for the growth from
// one-character breaks to CR LF. For example, "ab" U+2029 "c" becomes "ab\r\nc".
QString modelFromRaw(QStringView raw)
{
    QString out;
    out.reserve(raw.size() + raw.size() / 16 + 16);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (isBlockSeparator(c)) {
            out.append(raw.sliced(runStart, i - runStart));
            out.append(u"\r\n");
            runStart = i + 1;
        } else if (c == QChar::LineSeparator) {
            out.append(raw.sliced(runStart, i - runStart));
            out.append(u'\v');
            runStart = i + 1;
        }
    }
    // The tail after the last separator, or the whole text when there is none.
    out.append(raw.sliced(runStart));
    return out;
}

bool readsBackAsIs(QStringView text)
{
    const auto *s = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        // Han text lies above the separators; only these few characters need a closer look.
        if (c > u'\r' && (c < u'\u2028' || (c > u'\u2029' && c < u'\uFDD0') || c > u'\uFDD1'))
            continue;
        if (c == u'\r') {
            // A lone CR, or a CR at the very end, would not read back as CR LF.
            if (i + 1 >= n || s[i + 1] != u'\n')
                return false;
            ++i;
        } else if (c == u'\n' || c == QChar::LineSeparator || isBlockSeparator(QChar(c))) {
            return false;
        }
    }
    return true;
}

} // namespace richtext
