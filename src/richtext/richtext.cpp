// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/richtext.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <atomic>

namespace richtext {
namespace {

QImage resourceImage(const QTextDocument &doc, const QString &name)
{
    if (name.isEmpty())
        return {};
    const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(name));
    switch (v.typeId()) {
    case QMetaType::QImage: return v.value<QImage>();
    case QMetaType::QPixmap: return v.value<QPixmap>().toImage();
    case QMetaType::QByteArray: return QImage::fromData(v.toByteArray());
    default: return {};
    }
}

QString keptFormat(const QTextFormat &f)
{
    const QString format = f.stringProperty(PictureFormatProperty).toLower();
    if (format == u"png")
        return format;
    if (format == u"jpeg" || format == u"jpg")
        return QStringLiteral("jpeg");
    return {};
}

} // namespace

void insertPicture(QTextCursor &cursor, const QImage &image, const QByteArray &encoded,
                   const QString &format, double widthPx, double heightPx)
{
    QTextDocument *doc = cursor.document();
    if (!doc || image.isNull())
        return;
    // Names are never reused within the process, so a picture pasted from another document
    // cannot pick up a different picture's resource.
    static std::atomic<quint64> counter{0};
    const QString name = QStringLiteral("quillet-picture:%1").arg(++counter);
    doc->addResource(QTextDocument::ImageResource, QUrl(name), image);

    if (widthPx <= 0 && heightPx <= 0) {
        widthPx = image.width();
        heightPx = image.height();
    } else if (widthPx <= 0) {
        widthPx = heightPx * image.width() / image.height();
    } else if (heightPx <= 0) {
        heightPx = widthPx * image.height() / image.width();
    }
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(widthPx);
    f.setHeight(heightPx);
    if (!encoded.isEmpty()) {
        f.setProperty(PictureDataProperty, encoded);
        f.setProperty(PictureFormatProperty, format.isEmpty() ? QStringLiteral("png") : format.toLower());
    }
    cursor.insertImage(f);
}

QByteArray pictureBytes(const QTextDocument &doc, const QTextFormat &imageFormat, QString *format)
{
    if (!imageFormat.isImageFormat())
        return {};
    const QByteArray kept = imageFormat.property(PictureDataProperty).toByteArray();
    if (const QString kf = keptFormat(imageFormat); !kept.isEmpty() && !kf.isEmpty()) {
        if (format)
            *format = kf;
        return kept;
    }
    const QImage image = resourceImage(doc, imageFormat.toImageFormat().name());
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    if (format)
        *format = QStringLiteral("png");
    return png;
}

} // namespace richtext
