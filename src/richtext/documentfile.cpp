// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/documentfile.h"

#include "document/mtextutf.h"
#include "richtext/documenttext.h"
#include "richtext/rtf.h"

#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

namespace richtext {

QString rtfDocumentText(QByteArrayView bytes)
{
    QTextDocument doc;
    richtext::rtf::read(bytes, doc);
    return documentText(doc);
}

bool isRtfFileName(const QString &path)
{
    return path.right(3).compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> readDocumentText(const QString &path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (isRtfFileName(path))
        return rtfDocumentText(f.readAll());
    f.close();
    qint32 kind = document::DetectKind;
    return document::readTextFile(path, kind);
}

} // namespace richtext
