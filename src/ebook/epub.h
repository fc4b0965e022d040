// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ebook/chapters.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

class QTextDocument;

// A novel as an EPUB 3 book, with the EPUB 2 table of contents older readers look for.
namespace ebook {

struct BookInfo {
    QString title;
    QString author;          // none when empty
    QDateTime modified;      // the book's date; now when not valid
};

// One XHTML file of the book: a heading's section, or the text before the first heading.
struct BookSection {
    QString title;           // empty for the text before the first heading
    HeadingLevel level = NotHeading;
    // The body in pieces; a long section becomes several files so readers need not lay out a whole
    // novel without headings at once. Each holds whole paragraphs, as UTF-8 XHTML.
    QList<QByteArray> parts;
};

struct BookImage {
    QByteArray bytes;
    QString mediaType;       // image/png, image/jpeg
    QString fileName;        // under images/
};

struct Book {
    QList<BookSection> sections;
    QList<BookImage> images;
    // Most paragraphs begin with blanks of their own, kept as they are; the stylesheet indents
    // the others.
    bool indentedText = false;
};

// A plain text (any line breaks) cut at its headings; its lines are the paragraphs.
Book bookFromText(QStringView text, const ChapterRule &rule = ChapterRule());
// An RTF document cut at the paragraphs that are headings, keeping bold, italic, colour and pictures.
Book bookFromDocument(const QTextDocument &doc, const ChapterRule &rule = ChapterRule());

// The EPUB file's bytes; empty with *error set when the container could not be made.
QByteArray writeEpub(const Book &book, const BookInfo &info, QString *error);

// The title a file name suggests: without its folder, its extension and the 《》 around it.
QString titleFromFileName(const QString &path);
// The author a "作者：" line near the top of a text names; empty when there is none.
QString authorFromText(QStringView text);

} // namespace ebook
