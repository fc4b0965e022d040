// SPDX-License-Identifier: GPL-3.0-or-later
#include "ebook/epub.h"

#include "richtext/richtext.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUuid>

#include <zip.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace ebook {

namespace {

// About a third of a megabyte of XHTML a file: small enough for a phone's reader to open at once.
constexpr qsizetype kPartChars = 100'000;

// The blanks a line may be indented with: space, tab, the ideographic space U+3000 and the
// no-break space U+00A0.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\u00A0';
}

// Text as XHTML character data: markup characters escaped, and what XML may not hold at all
// (control characters, U+FFFE, U+FFFF, half a surrogate pair) left out or replaced, so a damaged
// text still makes a valid book.
void appendEscaped(QString &out, QStringView s)
{
    // run is where the current stretch of unchanged characters starts; flush copies that stretch
    // in one append instead of character by character.
    qsizetype run = 0;
    auto flush = [&](qsizetype upTo) {
        out.append(s.sliced(run, upTo - run));
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // Everything from U+0020 up to the surrogates passes unchanged except the four markup
        // characters; control characters fall through to be replaced or dropped.
        if (c >= 0x20 && c < 0xD800 && c != u'&' && c != u'<' && c != u'>' && c != u'"')
            continue;
        // The private use area and the rest of the BMP up to U+FFFB also pass; U+FFFC to U+FFFF
        // fall through.
        if (c >= 0xE000 && c < 0xFFFC)
            continue;
        // A high surrogate followed by a low one is a whole character and is kept: i skips the low
        // half so it is not taken for a lone one.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // Copies what came before c, and the next run starts after c, so c itself is written only
        // as the switch decides. For "a&b": at i = 1 "a" is flushed, run becomes 2, "&amp;" is
        // appended, and the last flush adds "b".
        flush(i);
        run = i + 1;
        switch (c) {
        case u'&': out.append(u"&amp;"); break;
        case u'<': out.append(u"&lt;"); break;
        case u'>': out.append(u"&gt;"); break;
        case u'"': out.append(u"&quot;"); break;
        // A tab inside the text becomes one space; leading tabs are handled by leadIn before this
        // is reached.
        case u'\t': out.append(u' '); break;
        case u'\v':
        // A vertical tab or U+2028, the separator a QTextDocument block holds for a line break
        // within a paragraph, becomes an XHTML line break.
        case 0x2028: out.append(u"<br/>"); break;
        default:
            // Only a half pair reaches here as a surrogate; it becomes the replacement character
            // U+FFFD.
            if (QChar::isSurrogate(c))
                out.append(QChar(0xFFFD));
            // other control characters, U+FFFC (an object no picture stands for), U+FFFE, U+FFFF: dropped
            break;
        }
    }
    flush(s.size());
}

// appendEscaped into a fresh string, for titles, labels and metadata.
QString escaped(QStringView s)
{
    QString out;
    appendEscaped(out, s);
    return out;
}

// Gathers a section's paragraphs and cuts them into parts.
class SectionWriter
{
public:
    // Writes straight into book: each begin adds a section to book.sections, each cut adds a part
    // to the last one.
    explicit SectionWriter(Book &book) : m_book(book) {}

    // The previous section is finished first, so its pending XHTML goes to its own parts and never
    // to the new section.
    void begin(const QString &title, HeadingLevel level)
    {
        finish();
        m_book.sections.append({title, level, {}});
        m_open = true;
        // A Volume title becomes h1 and a Chapter title h2; an untitled NotHeading section, the
        // prose before the first heading, gets no heading element.
        if (level != NotHeading) {
            const char16_t *tag = level == Volume ? u"h1" : u"h2";
            m_current += u'<' + QStringView(tag) + u'>';
            appendEscaped(m_current, title);
            m_current += u"</"_s + QStringView(tag) + u">\n"_s;
        }
    }
    // The paragraph's XHTML is written by fill between <p> and </p>.
    template<typename Fill>
    void paragraph(Fill fill)
    {
        // Prose with no heading before it opens an untitled section.
        if (!m_open)
            begin(QString(), NotHeading);
        m_current += u"<p>"_s;
        fill(m_current);
        m_current += u"</p>\n"_s;
        // Parts are cut only between paragraphs, so a part can pass kPartChars by up to one
        // paragraph; a single huge paragraph stays whole.
        if (m_current.size() >= kPartChars)
            cut();
    }
    void finish()
    {
        // Pending text is cut into a part; a section with no part yet gets one even when empty, so
        // every section has a first part for the contents to link to.
        if (m_open && (!m_current.isEmpty() || m_book.sections.last().parts.isEmpty()))
            cut();
        m_open = false;
    }
    bool open() const { return m_open; }

private:
    void cut()
    {
        m_book.sections.last().parts.append(m_current.toUtf8());
        m_current.clear();
    }

    Book &m_book;
    QString m_current;
    bool m_open = false;
};

// Calls each with every line of text, ended by CR LF, a lone CR or a lone LF. The slices point
// into text itself. A text ending in a break gives a last empty line, and an empty text gives one
// empty line.
template<typename Each>
void forEachLine(QStringView text, Each each)
{
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start <= size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        each(text.sliced(start, end - start));
        if (end == size)
            break;
        // A CR followed by LF is one break of two characters; any other break is one.
        start = end + (text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n' ? 2 : 1);
    }
}

// A text indents its paragraphs itself when most of them begin with blanks.
struct IndentCount {
    // Blank lines count as neither, so the spacing between paragraphs does not sway the vote.
    qsizetype paragraphs = 0, indented = 0;
    void add(QStringView line)
    {
        if (trimmedLine(line).isEmpty())
            return;
        ++paragraphs;
        if (isBlank(line[0]))
            ++indented;
    }
    // Half counts as most: 3 indented of 6 paragraphs gives 6 >= 6, true.
    bool mostIndented() const { return paragraphs > 0 && indented * 2 >= paragraphs; }
};

// A paragraph's leading blanks: kept, as blanks XHTML does not collapse, when the text indents
// itself; else left to the stylesheet.
QStringView leadIn(QString &out, QStringView line, bool keep)
{
    // Blanks are always stepped over; when keep is set they are written too, a tab as two U+3000
    // and a space as a no-break space, while U+3000 and U+00A0 are copied as they are.
    qsizetype i = 0;
    while (i < line.size() && isBlank(line[i])) {
        if (keep)
            out += line[i] == u'\t' ? u"\u3000\u3000"_s : line[i] == u' ' ? u"\u00A0"_s : QString(line[i]);
        ++i;
    }
    return line.sliced(i);
}

// A text that keeps its own leading blanks gets no text-indent, else paragraphs are indented 2em,
// so prose is never indented twice.
QString stylesheet(bool indentedText)
{
    return u"body { line-height: 1.6; margin: 0 0.5em; }\n"
           "p { margin: 0 0 0.3em 0; text-indent: "_s
           + (indentedText ? u"0"_s : u"2em"_s)
           + u"; }\n"
             "h1, h2 { text-align: center; line-height: 1.4; font-weight: bold; }\n"
             "h1 { font-size: 1.6em; margin: 2em 0 1em 0; }\n"
             "h2 { font-size: 1.3em; margin: 1em 0 0.8em 0; }\n"
             "img { max-width: 100%; }\n"_s;
}

// Section k and part p name a page: section 0 part 0 is "s0001", section 12 part 2 is "s0013-3".
// The first part has no suffix, which is the name contents links to.
QString partName(qsizetype section, qsizetype part)
{
    QString name = u"s%1"_s.arg(section + 1, 4, 10, QChar(u'0'));
    if (part > 0)
        name += u"-%1"_s.arg(part + 1);
    return name;
}

// The stylesheet is linked as ../style.css because the pages sit in OEBPS/text, one folder below
// it.
QString xhtmlPage(const QString &title, const QString &body)
{
    return u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" xml:lang=\"zh-CN\" lang=\"zh-CN\">\n"
           "<head>\n<meta charset=\"utf-8\"/>\n<title>"_s
           + escaped(title) + u"</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"../style.css\"/>\n</head>\n<body>\n"_s
           + body + u"</body>\n</html>\n"_s;
}

// The contents, nested by volume, in the two forms: the EPUB 3 navigation list and the NCX map.
struct Contents {
    QString nav;
    QString ncx;
};

// Walks the sections once and builds both forms together. A volume opens an entry whose inner list
// is started only by its first chapter; a chapter outside a volume, or an untitled section, closes
// any open volume and stands at the top level. Every section links to its first part; playOrder
// counts from 1 over all sections.
Contents contents(const Book &book, const QString &bookTitle)
{
    Contents c;
    int playOrder = 0;
    bool volumeOpen = false, volumeHasChapters = false;
    auto closeVolume = [&] {
        if (!volumeOpen)
            return;
        // A volume with no chapters closes its entry without an empty inner list. Volume A,
        // chapters 1 and 2, then volume B gives A with 1 and 2 nested, then B alone.
        c.nav += volumeHasChapters ? u"</ol></li>\n"_s : u"</li>\n"_s;
        c.ncx += u"</navPoint>\n"_s;
        volumeOpen = volumeHasChapters = false;
    };
    for (qsizetype k = 0; k < book.sections.size(); ++k) {
        const BookSection &s = book.sections[k];
        // An untitled section is listed under the book's title.
        const QString label = escaped(s.title.isEmpty() ? bookTitle : s.title);
        const QString href = u"text/"_s + partName(k, 0) + u".xhtml"_s;
        const QString point = u"<navPoint id=\"np%1\" playOrder=\"%1\"><navLabel><text>"_s.arg(++playOrder) + label
                              + u"</text></navLabel><content src=\""_s + href + u"\"/>"_s;
        const QString item = u"<li><a href=\""_s + href + u"\">"_s + label + u"</a>"_s;
        if (s.level == Volume) {
            closeVolume();
            c.nav += item;
            c.ncx += point + u'\n';
            volumeOpen = true;
            continue;
        }
        if (s.level == Chapter && volumeOpen) {
            if (!volumeHasChapters)
                c.nav += u"<ol>\n"_s;
            volumeHasChapters = true;
        } else {
            closeVolume();
        }
        c.nav += item + u"</li>\n"_s;
        c.ncx += point + u"</navPoint>\n"_s;
    }
    closeVolume();
    return c;
}

// Frees an archive without writing it, for every return before zip_close succeeds.
struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};

} // namespace

// Two passes over the lines: the first decides whether the text indents itself, the second writes
// sections and paragraphs. Both walk the headings in order with one index, since findHeadings
// returns them in text order.
Book bookFromText(QStringView text, const ChapterRule &rule)
{
    Book book;
    const QList<Heading> headings = findHeadings(text, rule);
    // Headings stand apart from the prose whether it indents or not.
    IndentCount indent;
    qsizetype heading = 0;
    forEachLine(text, [&](QStringView line) {
        // The slices forEachLine gives share text's storage, so a line is a heading exactly when
        // it starts at that heading's position; headings are left out of the indentation count.
        if (heading < headings.size() && line.data() == text.data() + headings[heading].position)
            ++heading;
        else
            indent.add(line);
    });
    book.indentedText = indent.mostIndented();

    SectionWriter out(book);
    qsizetype next = 0; // the next heading
    // at tracks the start of each line so it can be compared with heading positions.
    qsizetype at = 0;   // where the line walked starts
    forEachLine(text, [&](QStringView line) {
        const qsizetype start = at;
        at += line.size();
        // Steps over the break the way forEachLine does: for "A\r\nB" the line "A" starts at 0 and
        // at moves to 1, then past CR LF to 3, where "B" starts.
        if (at < text.size())
            at += text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
        if (next < headings.size() && headings[next].position == start) {
            out.begin(headings[next].title, headings[next].level);
            ++next;
            return;
        }
        // Blank lines only separate paragraphs and write nothing.
        if (trimmedLine(line).isEmpty())
            return;
        out.paragraph([&](QString &p) { appendEscaped(p, leadIn(p, line, book.indentedText)); });
    });
    // An empty text, or one of blank lines only, still gets one untitled section with one part, so
    // the book has a page.
    if (!out.open() && book.sections.isEmpty())
        out.begin(QString(), NotHeading);
    out.finish();
    return book;
}

// Same two passes as bookFromText over a document's paragraphs, but each paragraph is written
// fragment by fragment so pictures, bold, italic and colour are kept.
Book bookFromDocument(const QTextDocument &doc, const ChapterRule &rule)
{
    Book book;
    IndentCount indent;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (!rule.level(b.text()))
            indent.add(b.text());
    }
    book.indentedText = indent.mostIndented();

    SectionWriter out(book);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        if (const HeadingLevel level = rule.level(text)) {
            QString title = trimmedLine(text).toString();
            // Picture characters are dropped from a title, and line separators become spaces,
            // since a title holds plain text.
            title.remove(QChar::ObjectReplacementCharacter).replace(QChar::LineSeparator, u' ');
            out.begin(title, level);
            continue;
        }
        // A paragraph with no text is still written when it holds a picture.
        if (trimmedLine(text).isEmpty() && !text.contains(QChar::ObjectReplacementCharacter))
            continue;
        out.paragraph([&](QString &p) {
            // Only the first text fragment of a paragraph has its leading blanks run through
            // leadIn; a picture at the start also clears first.
            bool first = true;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QTextCharFormat cf = f.charFormat();
                if (cf.isImageFormat()) {
                    QString format;
                    const QByteArray bytes = richtext::pictureBytes(doc, cf, &format);
                    // When pictureBytes gives no bytes the picture is left out of the paragraph.
                    if (bytes.isEmpty())
                        continue;
                    const bool jpeg = format == u"jpeg";
                    // Pictures are numbered in order of appearance from 1: the first JPEG is
                    // img0001.jpg; every non-JPEG picture is named and typed as PNG.
                    const QString name = u"img%1.%2"_s.arg(book.images.size() + 1, 4, 10, QChar(u'0')).arg(jpeg ? u"jpg"_s : u"png"_s);
                    book.images.append({bytes, jpeg ? u"image/jpeg"_s : u"image/png"_s, name});
                    // One picture character a fragment: pictures of one format in a row share it.
                    for (qsizetype n = 0; n < f.length(); ++n)
                        p += u"<img src=\"../images/"_s + name + u"\" alt=\"\"/>"_s;
                    first = false;
                    continue;
                }
                const QString fragmentText = f.text();
                QStringView piece = fragmentText;
                if (first)
                    piece = leadIn(p, piece, book.indentedText);
                first = false;
                if (piece.isEmpty())
                    continue;
                QString open, close;
                // Any weight above normal counts as bold.
                if (cf.fontWeight() > QFont::Normal) {
                    open += u"<b>"_s;
                    close.prepend(u"</b>"_s);
                }
                if (cf.fontItalic()) {
                    open += u"<i>"_s;
                    close.prepend(u"</i>"_s);
                }
                // Colour is written unless there is no brush or it is black, the default text
                // colour.
                if (cf.foreground().style() != Qt::NoBrush && cf.foreground().color() != QColor(Qt::black)) {
                    open += u"<span style=\"color:"_s + cf.foreground().color().name() + u"\">"_s;
                    close.prepend(u"</span>"_s);
                }
                // The tags close in the reverse of their opening order because close is built with
                // prepend: bold italic red gives <b><i><span …>text</span></i></b>.
                p += open;
                appendEscaped(p, piece);
                p += close;
            }
        });
    }
    if (!out.open() && book.sections.isEmpty())
        out.begin(QString(), NotHeading);
    out.finish();
    return book;
}

QByteArray writeEpub(const Book &book, const BookInfo &info, QString *error)
{
    // An empty or all-blank title falls back to a fixed default title.
    const QString title = info.title.trimmed().isEmpty() ? u"未命名"_s : info.title.trimmed();
    const QString author = info.author.trimmed();
    const QDateTime modified = (info.modified.isValid() ? info.modified : QDateTime::currentDateTimeUtc()).toUTC();

    // The same book gets the same identifier each time it is made.
    QString identity = title + u'\n' + author;
    for (const BookSection &s : book.sections)
        identity += u'\n' + s.title;
    // A name-based UUID of title, author and every section title: the same book gets the same
    // identifier, and renaming any section gives a new one.
    const QString uid = u"urn:uuid:"_s + QUuid::createUuidV5(QUuid(u"6ba7b811-9dad-11d1-80b4-00c04fd430c8"_s), identity).toString(QUuid::WithoutBraces);

    // Every file the book holds, in the order the container lists them; mimetype comes first.
    struct Entry {
        QString name;
        QByteArray bytes;
        bool store = false;
    };
    QList<Entry> entries;
    // The mimetype entry is stored uncompressed and written first, as the EPUB container format
    // requires.
    entries.append({u"mimetype"_s, "application/epub+zip", true});
    entries.append({u"META-INF/container.xml"_s,
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                    "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>\n"
                    "</container>\n"});

    QString manifest, spine;
    // One manifest item and one spine entry per part, in reading order; each item's id is the
    // part's name.
    for (qsizetype k = 0; k < book.sections.size(); ++k) {
        const BookSection &s = book.sections[k];
        for (qsizetype part = 0; part < s.parts.size(); ++part) {
            const QString name = partName(k, part);
            manifest += u"<item id=\""_s + name + u"\" href=\"text/"_s + name + u".xhtml\" media-type=\"application/xhtml+xml\"/>\n"_s;
            spine += u"<itemref idref=\""_s + name + u"\"/>\n"_s;
        }
    }
    for (const BookImage &image : book.images) {
        // An image's id is its file name without extension, prefixed with "i-", e.g. "i-img0001".
        manifest += u"<item id=\"i-"_s + image.fileName.section(u'.', 0, 0) + u"\" href=\"images/"_s + image.fileName
                    + u"\" media-type=\""_s + image.mediaType + u"\"/>\n"_s;
    }

    const QString opf = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"bookid\" xml:lang=\"zh-CN\">\n"
                        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                        "<dc:identifier id=\"bookid\">"_s
                        + uid + u"</dc:identifier>\n<dc:title>"_s + escaped(title) + u"</dc:title>\n"_s
                        + (author.isEmpty() ? QString() : u"<dc:creator>"_s + escaped(author) + u"</dc:creator>\n"_s)
                        + u"<dc:language>zh-CN</dc:language>\n<meta property=\"dcterms:modified\">"_s
                        + modified.toString(u"yyyy-MM-ddTHH:mm:ssZ"_s)
                        + u"</meta>\n</metadata>\n<manifest>\n"
                          "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
                          "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
                          "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>\n"_s
                        + manifest + u"</manifest>\n<spine toc=\"ncx\">\n"_s + spine + u"</spine>\n</package>\n"_s;
    entries.append({u"OEBPS/content.opf"_s, opf.toUtf8()});

    const Contents toc = contents(book, title);
    const QString nav = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
                        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" xml:lang=\"zh-CN\" lang=\"zh-CN\">\n"
                        "<head>\n<meta charset=\"utf-8\"/>\n<title>目录</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n</head>\n"
                        "<body>\n<nav epub:type=\"toc\" id=\"toc\">\n<h1>目录</h1>\n<ol>\n"_s
                        + toc.nav + u"</ol>\n</nav>\n</body>\n</html>\n"_s;
    entries.append({u"OEBPS/nav.xhtml"_s, nav.toUtf8()});
    const QString ncx = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"zh-CN\">\n<head>\n"
                        "<meta name=\"dtb:uid\" content=\""_s
                        + uid
                        + u"\"/>\n<meta name=\"dtb:depth\" content=\"2\"/>\n<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
                          "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n<docTitle><text>"_s
                        + escaped(title) + u"</text></docTitle>\n"_s
                        + (author.isEmpty() ? QString() : u"<docAuthor><text>"_s + escaped(author) + u"</text></docAuthor>\n"_s)
                        + u"<navMap>\n"_s + toc.ncx + u"</navMap>\n</ncx>\n"_s;
    entries.append({u"OEBPS/toc.ncx"_s, ncx.toUtf8()});
    entries.append({u"OEBPS/style.css"_s, stylesheet(book.indentedText).toUtf8()});

    const QByteArray pageHead = xhtmlPage(QString(), QString()).toUtf8();
    for (qsizetype k = 0; k < book.sections.size(); ++k) {
        const BookSection &s = book.sections[k];
        const QString pageTitle = s.title.isEmpty() ? title : s.title;
        // The page around the body, split where the body goes so the body is copied once.
        const QByteArray page = xhtmlPage(pageTitle, u"\x01"_s).toUtf8();
        const qsizetype hole = page.indexOf('\x01');
        for (qsizetype part = 0; part < s.parts.size(); ++part) {
            QByteArray bytes;
            bytes.reserve(page.size() + s.parts[part].size());
            // Page head, then the part's body, then the page tail after the one-byte marker.
            bytes.append(page.constData(), hole).append(s.parts[part]).append(page.constData() + hole + 1, page.size() - hole - 1);
            entries.append({u"OEBPS/text/"_s + partName(k, part) + u".xhtml"_s, std::move(bytes)});
        }
    }
    for (const BookImage &image : book.images)
        entries.append({u"OEBPS/images/"_s + image.fileName, image.bytes, true}); // already compressed

    zip_error_t zerr;
    zip_error_init(&zerr);
    // Fills *error with the given message and libzip's error text, then gives an empty array, the
    // sign of failure.
    auto fail = [&](const char *what) {
        if (error)
            *error = QString::fromUtf8(what) + u"："_s + QString::fromUtf8(zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return QByteArray();
    };
    // The archive is built in memory rather than in a file.
    zip_source_t *memory = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (!memory)
        return fail("无法建立压缩包");
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(memory, ZIP_TRUNCATE, &zerr));
    if (!zip) {
        // zip_open_from_source failed, so the source was not taken and is freed here.
        zip_source_free(memory);
        return fail("无法建立压缩包");
    }
    // The archive lets go of its source when closed; the book's bytes are read from it after that.
    zip_source_keep(memory);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(memory, zip_source_free);
    const time_t mtime = modified.toSecsSinceEpoch();
    for (const Entry &e : entries) {
        // zip_source_buffer is given 0 for freep, so libzip reads from e.bytes without owning it;
        // data is read at zip_close, so entries must live until then.
        zip_source_t *data = zip_source_buffer(zip.get(), e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        const QByteArray name = e.name.toUtf8();
        const zip_int64_t index = data ? zip_file_add(zip.get(), name.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        // A source zip_file_add did not take is freed here.
        if (index < 0) {
            if (data)
                zip_source_free(data);
            // Copies the archive's error into zerr so fail reports it.
            zip_error_set(&zerr, zip_error_code_zip(zip_get_error(zip.get())), zip_error_code_system(zip_get_error(zip.get())));
            return fail("无法向压缩包加入文件");
        }
        // The fastest deflate costs a few per cent of size and makes a 20 MB novel's book in a
        // fraction of the time the default level takes.
        zip_set_file_compression(zip.get(), zip_uint64_t(index), e.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, e.store ? 0 : 1);
        zip_file_set_mtime(zip.get(), zip_uint64_t(index), mtime, 0);
    }
    // zip_close writes the whole archive into the memory source.
    if (zip_close(zip.get()) < 0) {
        zip_error_set(&zerr, zip_error_code_zip(zip_get_error(zip.get())), zip_error_code_system(zip_get_error(zip.get())));
        return fail("无法写成压缩包");
    }
    (void)zip.release(); // closed: nothing left to discard

    QByteArray out;
    // The source is opened again to read the finished archive; seeking to the end gives its size.
    if (zip_source_open(memory) < 0)
        return fail("无法读回压缩包");
    zip_source_seek(memory, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(memory);
    zip_source_seek(memory, 0, SEEK_SET);
    // A negative size from zip_source_tell is taken as 0.
    out.resize(qsizetype(std::max<zip_int64_t>(size, 0)));
    const zip_int64_t got = zip_source_read(memory, out.data(), zip_uint64_t(out.size()));
    zip_source_close(memory);
    if (got != size)
        return fail("无法读回压缩包");
    zip_error_fini(&zerr);
    return out;
}

QString titleFromFileName(const QString &path)
{
    // completeBaseName drops only the last suffix: "《书》.txt" gives "书", and "a.b.txt" gives "a.b".
    QString name = QFileInfo(path).completeBaseName();
    return name.remove(u'《').remove(u'》').trimmed();
}

// Looks for a line starting with the author mark in full-width or ASCII colon form within the
// first 20 lines, blank lines included, and stops at the first one found; an empty string when
// there is none.
QString authorFromText(QStringView text)
{
    // The top of the book: its title page lines come before the first chapter.
    constexpr int kTopLines = 20;
    int lines = 0;
    QString author;
    qsizetype start = 0;
    while (start < text.size() && lines < kTopLines && author.isEmpty()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = trimmedLine(text.sliced(start, end - start));
        for (QStringView mark : {u"作者：", u"作者:"}) {
            if (line.startsWith(mark))
                author = trimmedLine(line.sliced(mark.size())).toString();
        }
        // A lone CR or LF is one break, CR LF two.
        start = end + 1;
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++start;
        ++lines;
    }
    return author;
}

} // namespace ebook
