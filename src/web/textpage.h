// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Plain text as a simple web page: a one-line header setting title, colours, margins, font and line
// height, one page line per text line, a footer with an optional link, and an optional block of
// page effects. The text is escaped, so whatever it holds shows as written.
namespace web {

struct PageOptions {
    QString title;
    QString picture = QStringLiteral("无"); // background picture; "无" or empty: none
    QString margin = QStringLiteral("100");
    QString lineHeight = QStringLiteral("150%");
    QString background = QStringLiteral("#FFFFFF");
    QString textColor = QStringLiteral("#000000");
    QString font = QStringLiteral("宋体");
    QString size = QStringLiteral("3");
    bool link = false;
    QString linkName = QStringLiteral("返回");
    QString linkAlign = QStringLiteral("center");
    QString linkTarget = QStringLiteral("index.htm");
    bool effects = false;
    QString effectsText;
    // What the header declares: the encoding the page is written in ("utf-8", "gb18030").
    QString charset = QStringLiteral("utf-8");
};

// The new-page skeleton, CR LF between lines and none after the last.
QString pageSkeleton();

QString pageHeader(const PageOptions &options);
// One text line as a page line: "&", "<" and ">" escaped, every space "&nbsp;", then "<br>".
QString pageLine(const QString &line);
QString pageFooter(const PageOptions &options);
// The whole page: header, the lines of text (CR LF, CR or LF breaks; a final break ends the last
// line rather than starting an empty one), footer and effects, each line followed by CR LF.
QString textToPage(const QString &text, const PageOptions &options);

// The defaults the conversion window proposes for a source file: the page path (the source path with
// its last three characters made "htm") and the title (the file name without its last four).
QString pagePathFor(const QString &sourcePath);
QString pageTitleFor(const QString &fileName);

// The charset a page declares when written in that code page ("utf-8" or "gb18030").
QString charsetFor(bool utf8);

struct PageResult {
    QString error; // empty when the page was written
    bool ok() const { return error.isEmpty(); }
};

// Reads the text file source (a byte-order mark, else valid UTF-8, else GB18030) and writes its page to
// pagePath atomically: in UTF-8 unless the source was GB18030, declaring the encoding written. A page
// path that is the source itself is refused: the text would be lost.
PageResult writePageFile(const QString &source, const QString &pagePath, PageOptions options);

} // namespace web
