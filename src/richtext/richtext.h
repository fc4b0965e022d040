// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QTextCursor;
class QTextDocument;
class QImage;

// Conventions shared by the editing control and the RTF reader and writer for what QTextDocument has
// no native notion of.
namespace richtext {

// Character property (bool): the run is protected and cannot be edited by typing or commands.
inline constexpr int ProtectedProperty = QTextFormat::UserProperty + 1;
// Image property (QByteArray): the picture's original encoded bytes (PNG or JPEG), kept so a save
// writes the picture back without re-encoding where it can.
inline constexpr int PictureDataProperty = QTextFormat::UserProperty + 2;
// Image property (QString): "png" or "jpeg", the format of PictureDataProperty.
inline constexpr int PictureFormatProperty = QTextFormat::UserProperty + 3;

// Image properties of an embedded file: its name (QString) and its bytes (QByteArray). The picture
// itself is the icon it shows as.
inline constexpr int EmbeddedNameProperty = QTextFormat::UserProperty + 4;
inline constexpr int EmbeddedDataProperty = QTextFormat::UserProperty + 5;

// Inserts a picture at the cursor. The image is registered as a resource of the cursor's document
// under a fresh name; encoded (optional) keeps the original bytes, format names them ("png", "jpeg").
void insertPicture(QTextCursor &cursor, const QImage &image, const QByteArray &encoded = {},
                   const QString &format = {}, double widthPx = 0, double heightPx = 0);

// PNG (or the kept original bytes) of a picture character's format; empty when it has none.
QByteArray pictureBytes(const QTextDocument &doc, const QTextFormat &imageFormat, QString *format);

} // namespace richtext
