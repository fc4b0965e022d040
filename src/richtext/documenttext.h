// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <QTextBlock>
#include <QTextFrame>

#include <vector>

class QTextDocument;

namespace richtext {

// Frames (tables) begin and end blocks with characters of their own, just as paragraph breaks do.
bool isBlockSeparator(QChar c);

// The document's text in the editing control's model: paragraph breaks (and frame boundaries) read
// as CR LF, a line separator inside a paragraph as "\v", picture characters as U+FFFC, everything
// else as it is.
QString documentText(const QTextDocument &doc);
// A block or a child frame (a table) of a frame or a table cell, in document order.
struct FrameItem {
    QTextBlock block;
    const QTextFrame *frame = nullptr;
};
std::vector<FrameItem> frameItems(QTextFrame::iterator begin, QTextFrame::iterator end);
// Whether item i is an empty paragraph the document keeps only because a table opens or closes the
// frame there: not the user's text.
bool isFramePadding(const std::vector<FrameItem> &items, std::size_t i);

// The document's text as plain text reads it: like documentText, but a table row is one line, its
// cells separated by tabs and the paragraphs within a cell by "\v". For saving as plain text and
// for tools that read a document's text; documentText stays what the editing control maps.
QString plainDocumentText(const QTextDocument &doc);
// The same for raw text of the document (a selection's text, a block's text).
QString modelFromRaw(QStringView raw);
// Whether text, put into a document as plain text (its "\v" as line separators), reads back from
// it as the same text: every break is CR LF, and it holds no character the document reads as a
// break of another kind.
bool readsBackAsIs(QStringView text);

} // namespace richtext
