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

// Image property (QByteArray): the picture's whole RTF group as the file held it, written back
// unchanged while the picture keeps the size it was read at, so pictures this program cannot draw
// (metafiles) and every control word of those it can survive a save byte for byte.
inline constexpr int PictureRtfProperty = QTextFormat::UserProperty + 6;
// Image property (QSizeF): the size in pixels the picture was read at.
inline constexpr int PictureRtfSizeProperty = QTextFormat::UserProperty + 7;
// Image property (QString): what kind of picture it is ("WMF", "EMF", "PNG" ...), for a picture shown
// as a box because it cannot be drawn.
inline constexpr int PictureKindProperty = QTextFormat::UserProperty + 8;

// Character properties of a field's result: the field's instruction (QString) and a number that
// tells neighbouring fields with the same instruction apart (int).
inline constexpr int FieldInstructionProperty = QTextFormat::UserProperty + 9;
inline constexpr int FieldIdProperty = QTextFormat::UserProperty + 10;

// Table property (QList<int>): the right edges of the table's columns in twips as the file gave
// them, so a save writes the widths back exactly.
inline constexpr int TableColumnTwipsProperty = QTextFormat::UserProperty + 11;

// Inserts a picture at the cursor. The image is registered as a resource of the cursor's document
// under a fresh name; encoded (optional) keeps the original bytes, format names them ("png", "jpeg").
void insertPicture(QTextCursor &cursor, const QImage &image, const QByteArray &encoded = {},
                   const QString &format = {}, double widthPx = 0, double heightPx = 0);

// The box a picture that cannot be drawn is shown as: its kind's name and a picture sign in a frame of
// the picture's size (scaled down to a few hundred pixels at most; the document scales it back).
QImage pictureBox(const QString &kind, double widthPx, double heightPx);

// The target of a HYPERLINK field instruction: its quoted address, or "#mark" for a link to a
// bookmark (the \l switch); empty when the instruction is not a hyperlink.
QString hyperlinkTarget(const QString &instruction);
// Whether a link may be opened by clicking it: web pages and mail addresses only.
bool isOpenableLink(const QString &href);

// What the desktop may be given of a file embedded in a document. Its handler for a program, a
// script or a launcher (.desktop) is to run it, so those are only ever saved.
enum class EmbeddedOpening {
    AskFirst, // a document: opened in its program once the user agrees
    SaveOnly, // a program: offered to be saved, never opened
};
struct EmbeddedFileKind {
    EmbeddedOpening opening = EmbeddedOpening::SaveOnly;
    QString type; // the kind of file in words, with its MIME name, to show the user
};
// Decided by the name's extension, the bytes' opening (#!, ELF, MZ, [Desktop Entry]) and the
// content type of both together; a name ending in dots or blanks is read without them.
EmbeddedFileKind embeddedFileKind(const QString &name, const QByteArray &bytes);

// PNG (or the kept original bytes) of a picture character's format; empty when it has none.
QByteArray pictureBytes(const QTextDocument &doc, const QTextFormat &imageFormat, QString *format);

} // namespace richtext
