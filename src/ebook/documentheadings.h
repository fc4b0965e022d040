// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ebook/chapters.h"

#include <QList>
#include <QString>

class QTextBlock;
class QTextDocument;

namespace ebook {

// The headings of a document being edited, kept up to date edit by edit: an edit reads again only
// the paragraphs it touched and moves the headings after it, so typing in a long novel costs the
// length of a paragraph and the number of its chapters, not the length of the text.
class DocumentHeadings
{
public:
    struct Entry {
        int position = 0;  // the paragraph's start in the document
        HeadingLevel level = Chapter;
        QString title;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    explicit DocumentHeadings(ChapterRule rule = ChapterRule()) : m_rule(std::move(rule)) {}

    void setRule(ChapterRule rule) { m_rule = std::move(rule); }
    // Reads every paragraph.
    void rescan(const QTextDocument &doc);
    // After doc changed as QTextDocument::contentsChange reports it. True when a heading came, went
    // or changed its title or level; headings that only moved give false.
    bool update(const QTextDocument &doc, int position, int removed, int added);

    const QList<Entry> &entries() const { return m_entries; }
    // The heading whose chapter holds position; -1 before the first heading.
    int indexAt(int position) const;

private:
    void scanBlocks(const QTextBlock &from, int endPosition, QList<Entry> *into) const;

    ChapterRule m_rule;
    QList<Entry> m_entries;
};

} // namespace ebook
