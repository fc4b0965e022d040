// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/textpage.h"

#include "document/atomicwrite.h"
#include "document/textfile.h"
#include "textcore/chars.h"

#include <QFileInfo>

#include <cstring>

namespace web {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Text shown on the page must not become markup: "a<b" would vanish in the browser and a text could
// put scripts into the page.
QString escaped(const QString &text)
{
    QString out;
    // One extra unit in eight is reserved for the growth from references.
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

bool hasPicture(const QString &picture)
{
    // An empty value or "无" both mean the page gets no background picture.
    return !picture.isEmpty() && picture != u"无";
}

} // namespace

QString pageSkeleton()
{
    return QStringLiteral("<HTML>\r\n\r\n<HEAD>\r\n<TITLE>Web Page</TITLE>\r\n</HEAD>\r\n\r\n<BODY>\r\n\r\n</BODY>\r\n\r\n</HTML>");
}

QString pageHeader(const PageOptions &o)
{
    // Only the title is escaped. The charset, margin, colours, font, size and line height are
    // spliced in as given. The header opens the body, font and paragraph tags that pageFooter
    // closes, so a page is header, lines, then footer.
    QString h = QStringLiteral("<Title>") + escaped(o.title) + QStringLiteral("</Title>")
                + QStringLiteral("<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=") + o.charset + QStringLiteral("'>")
                + QStringLiteral("<style fprolloverstyle>A:hover {color: red; font-weight: bold}</style> <body leftmargin=")
                + o.margin + QStringLiteral(" topmargin=") + o.margin + QStringLiteral(" bgcolor=") + o.background
                + QStringLiteral(" text=") + o.textColor;
    if (hasPicture(o.picture)) {
        QString picture = escaped(o.picture);
        // The picture sits inside a double-quoted attribute, so its quotes are escaped as well.
        picture.replace(u'"', QStringLiteral("&quot;"));
        h += QStringLiteral(" background=\"") + picture + QStringLiteral("\"><font face=");
    } else {
        h += QStringLiteral(" > <font face=");
    }
    h += o.font + QStringLiteral(" size= ") + o.size + QStringLiteral(" > <p style=\"line-height: ") + o.lineHeight
         + QStringLiteral("; margin-top: 0; margin-bottom: 0\">");
    return h;
}

QString pageLine(const QString &line)
{
    QString out = escaped(line);
    // Spaces become "&nbsp;" only after escaping; in the other order the "&" would turn into
    // "&amp;nbsp;". Runs of spaces then keep their width in the browser.
    out.replace(u' ', QStringLiteral("&nbsp;"));
    return out + QStringLiteral("<br>");
}

QString pageFooter(const PageOptions &o)
{
    if (!o.link)
        return QStringLiteral("</font></p></body>");
    // The link target is inserted unescaped; only the link's name is escaped.
    return QStringLiteral("</font> <p align=") + o.linkAlign + QStringLiteral("><a href=") + o.linkTarget + u'>'
           + escaped(o.linkName) + QStringLiteral("</a></p></p></body>");
}

QString textToPage(const QString &text, const PageOptions &o)
{
    QString out = pageHeader(o) + kCrLf;
    // Reserves about twice the text, since escaping, "&nbsp;" and "<br>" enlarge each line, plus
    // room for the header and footer.
    out.reserve(text.size() * 2 + 512);
    qsizetype pos = 0;
    const qsizetype size = text.size();
    // Each source line becomes one page line. A break at the very end opens no extra line, because
    // the loop stops at the text's end.
    while (pos < size) {
        const auto [end, next] = textcore::lineFrom(text, pos);
        out += pageLine(text.mid(pos, end - pos));
        out += kCrLf;
        pos = next;
    }
    out += pageFooter(o) + kCrLf;
    // When effects are on, their text follows the closed body as given.
    if (o.effects)
        out += o.effectsText + kCrLf;
    return out;
}

QString pagePathFor(const QString &sourcePath)
{
    // Swaps the last three characters for "htm": "notes.txt" → "notes.htm". A path shorter than
    // three characters is replaced whole.
    return sourcePath.chopped(std::min<qsizetype>(3, sourcePath.size())) + QStringLiteral("htm");
}

QString pageTitleFor(const QString &fileName)
{
    // Drops the last four characters: "notes.txt" → "notes".
    return fileName.chopped(std::min<qsizetype>(4, fileName.size()));
}

QString charsetFor(bool utf8)
{
    return utf8 ? QStringLiteral("utf-8") : QStringLiteral("gb18030");
}

PageResult writePageFile(const QString &source, const QString &pagePath, PageOptions options)
{
    const QFileInfo sourceInfo(source);
    // The absolute comparison works before the page exists. The canonical comparison, made only
    // when it exists, catches links and other spellings of the same file. Either way the source is
    // never written over.
    if (QFileInfo(pagePath).absoluteFilePath() == sourceInfo.absoluteFilePath()
        || (QFileInfo::exists(pagePath) && QFileInfo(pagePath).canonicalFilePath() == sourceInfo.canonicalFilePath()))
        return {QStringLiteral("网页文件与文本文件相同")};
    const document::FileBytes file = document::readFileBytes(source);
    if (!file.ok())
        return {document::readProblemText(file.problem, file.errorNumber)};
    const document::DecodedText decoded = document::decodeText(file.bytes);
    // Every encoding other than GB18030 is written as UTF-8, so the charset named in the header
    // matches the bytes saved.
    const bool utf8 = decoded.form.encoding != document::Encoding::Gb18030;
    options.charset = charsetFor(utf8);
    const QString page = textToPage(decoded.text, options);
    const document::TextForm form{utf8 ? document::Encoding::Utf8 : document::Encoding::Gb18030, document::LineEnds::CrLf};
    // A nonzero errno from the write is reported as its message. An empty result means the page
    // was written.
    if (const int err = document::atomicWrite(pagePath, document::encodeText(page, form)))
        return {QString::fromLocal8Bit(std::strerror(err))};
    return {};
}

} // namespace web
