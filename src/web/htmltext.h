// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// Web pages as plain text: tags, comments and the bodies of scripts and styles dropped, character
// references read, one text line per source line that still shows something.
namespace web {

// Told the share of the page read so far at every tenth passed (10, 20 … 100), each once.
using Progress = std::function<void(int percent)>;

// The visible text of a page, each kept line followed by CR LF. Lines end at CR LF, a lone CR or a
// lone LF. A tag may run over several lines: everything from "<" to the next ">" goes, wherever the
// breaks fall; so do comments and what <script>, <style> and <noscript> hold. Tags make no breaks,
// so the text keeps the page's own line layout. "&nbsp;" is a plain space; numeric and named
// references are read after the tags are gone ("&lt;b&gt;" shows as "<b>"). A line left with
// nothing but spaces is dropped; one of tabs is kept.
QString htmlToText(const QString &html, const Progress &progress = {});

// Where the text of the page at htmlPath is written: beside it, named after the file name up to and
// including its first dot, then "TXT" ("page.htm" → "page.TXT"). Only the file name counts, so a
// dotted folder cannot send the text elsewhere; a name without a dot gets ".TXT".
QString textPathFor(const QString &htmlPath);

// The outcome of converting a page file: the text file written, or why not.
struct ConversionResult {
    QString textPath;
    QString error; // empty when the text was written
    bool ok() const { return error.isEmpty(); }
};

// Reads the page (a byte-order mark, else valid UTF-8, else GB18030), writes its text to
// textPathFor(path) in the page's encoding, atomically, and reports the reading as htmlToText does.
ConversionResult convertHtmlFile(const QString &path, const Progress &progress = {});

// Page compression: each line loses the spaces at its ends (tabs stay), empty lines and their order
// are kept, every line ends in CR LF and the whole loses its outer spaces.
QString compressPage(const QString &text);

} // namespace web
