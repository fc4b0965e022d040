// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/documentfile.h"

#include "richtext/documenttext.h"
#include "richtext/rtf.h"

#include <QTextDocument>

namespace richtext {

std::optional<QString> readRtfText(QByteArrayView bytes)
{
    QTextDocument doc;
    // The bytes are parsed into a scratch document. A parse failure gives nullopt rather than
    // empty text.
    if (!richtext::rtf::read(bytes, doc))
        return std::nullopt;
    // plainDocumentText is used, so tables come out as tab-separated lines.
    return plainDocumentText(doc);
}

QString rtfDocumentText(QByteArrayView bytes)
{
    return readRtfText(bytes).value_or(QString());
}

bool isRtfFileName(const QString &path)
{
    // Only the last three characters are compared, so "a.RTF" matches, and so does a name that
    // ends in those letters without a dot.
    return path.right(3).compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
}

QString brokenRtfProblem()
{
    return QStringLiteral("RTF 文档已损坏，无法读取");
}

DocumentFile documentFromBytes(QByteArrayView bytes, std::optional<document::Encoding> encoding)
{
    // The decision is made from the content, not from the file name.
    if (!richtext::rtf::looksLikeRtf(bytes))
        return plainDocumentFromBytes(bytes, encoding);
    DocumentFile f;
    // This is set even when parsing fails, so the caller knows the bytes were RTF and clean() is
    // false.
    f.rtf = true;
    if (std::optional<QString> text = readRtfText(bytes))
        f.text = std::move(*text);
    else
        f.problem = brokenRtfProblem();
    return f;
}

DocumentFile plainDocumentFromBytes(QByteArrayView bytes, std::optional<document::Encoding> encoding)
{
    DocumentFile f;
    // An explicit encoding overrides what the bytes suggest.
    document::DecodedText d = encoding ? document::decodeTextAs(bytes, *encoding) : document::decodeText(bytes);
    // The early return leaves the text empty with a problem set, so ok() is false.
    if (d.unsupported) {
        f.problem = QStringLiteral("不支持该文件的编码（UTF-32）");
        return f;
    }
    f.text = std::move(d.text);
    f.form = d.form;
    f.invalidBytes = d.invalidBytes;
    f.hasNul = d.hasNul;
    f.mixedLineEnds = d.mixedLineEnds;
    return f;
}

DocumentFile readDocumentFile(const QString &path, std::optional<document::Encoding> encoding)
{
    const document::FileBytes file = document::readFileBytes(path);
    if (!file.ok()) {
        DocumentFile f;
        // A read failure becomes a message built from its kind and error number. The text stays
        // empty.
        f.problem = document::readProblemText(file.problem, file.errorNumber);
        return f;
    }
    return documentFromBytes(file.bytes, encoding);
}

std::optional<QString> readDocumentText(const QString &path)
{
    // The default encoding is used. Any problem (a failed read, UTF-32, broken RTF) gives nullopt.
    DocumentFile f = readDocumentFile(path);
    if (!f.ok())
        return std::nullopt;
    return std::move(f.text);
}

} // namespace richtext
