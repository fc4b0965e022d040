// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/richtext.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <QPixmap>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <atomic>

using namespace Qt::StringLiterals;

namespace richtext {
namespace {

QImage resourceImage(const QTextDocument &doc, const QString &name)
{
    // An empty name has no resource to look up.
    if (name.isEmpty())
        return {};
    const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(name));
    // The resource may be stored as an image, a pixmap or encoded bytes. Any other type gives a
    // null image.
    switch (v.typeId()) {
    case QMetaType::QImage: return v.value<QImage>();
    case QMetaType::QPixmap: return v.value<QPixmap>().toImage();
    case QMetaType::QByteArray: return QImage::fromData(v.toByteArray());
    default: return {};
    }
}

QString keptFormat(const QTextFormat &f)
{
    // Only PNG and JPEG bytes ("jpg" is normalised to "jpeg") are handed back as kept. Any other
    // name gives empty, so pictureBytes re-encodes as PNG.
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
    // Without a document or with a null image, nothing is inserted.
    if (!doc || image.isNull())
        return;
    // Names are never reused within the process, so a picture pasted from another document
    // cannot pick up a different picture's resource.
    static std::atomic<quint64> counter{0};
    // The counter is atomic, so documents on different threads still get distinct names. The first
    // name ends in 1.
    const QString name = QStringLiteral("quillet-picture:%1").arg(++counter);
    doc->addResource(QTextDocument::ImageResource, QUrl(name), image);

    // A missing side is derived from the other to keep the aspect ratio. For example, a 400×300
    // image with width 200 and height 0 gets height 200*300/400 = 150. With both missing, the
    // image's pixel size is used.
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
    // The original encoded bytes ride on the format, so pictureBytes can return them unchanged. A
    // missing format name is taken as PNG.
    if (!encoded.isEmpty()) {
        f.setProperty(PictureDataProperty, encoded);
        f.setProperty(PictureFormatProperty, format.isEmpty() ? QStringLiteral("png") : format.toLower());
    }
    cursor.insertImage(f);
}

QByteArray pictureBytes(const QTextDocument &doc, const QTextFormat &imageFormat, QString *format)
{
    // Only image formats carry a picture.
    if (!imageFormat.isImageFormat())
        return {};
    const QByteArray kept = imageFormat.property(PictureDataProperty).toByteArray();
    // Kept bytes with a recognised format win. Anything else (no kept bytes, or a name like "gif")
    // falls through to the resource. *format is written only on success, and format may be null.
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
    // A failed PNG encode returns empty bytes, and *format is left as it was.
    if (!image.save(&buffer, "PNG"))
        return {};
    if (format)
        *format = QStringLiteral("png");
    return png;
}

QImage pictureBox(const QString &kind, double widthPx, double heightPx)
{
    // Drawn at most this large: the document scales the box to the picture's size, and a document
    // of many large metafiles must not hold a full-size bitmap for each.
    constexpr double kLongest = 320;
    // A missing size counts as 96 px.
    double w = widthPx > 0 ? widthPx : 96;
    double h = heightPx > 0 ? heightPx : 96;
    // Only shrinking happens. For example, 1000×500 gives scale 0.32 and a 320×160 box, while
    // 200×100 stays as it is. Each side is at least 8 px.
    const double scale = std::min(1.0, kLongest / std::max(w, h));
    const int iw = std::max(8, int(w * scale));
    const int ih = std::max(8, int(h * scale));
    QImage image(iw, ih, QImage::Format_RGB32);
    image.fill(QColor(0xf3, 0xf3, 0xf3));
    QPainter p(&image);
    p.setPen(QColor(0x99, 0x99, 0x99));
    p.drawRect(0, 0, iw - 1, ih - 1);
    // A picture sign: a frame with a mountain and a sun.
    const int side = std::min({iw, ih, 48}) * 2 / 3;
    if (side >= 12) {
        // Raised when there is room for the kind's name beneath it.
        const QRect sign((iw - side) / 2, (ih - side) / 2 - (ih > 2 * side ? side / 3 : 0), side, side * 3 / 4);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        p.setBrush(Qt::white);
        p.drawRect(sign);
        p.setBrush(QColor(0x9a, 0xb8, 0x8a));
        // The hill runs from the bottom-left corner over two peaks to the bottom-right corner.
        const QPolygon hill({sign.bottomLeft(), QPoint(sign.left() + side / 3, sign.top() + sign.height() / 3),
                             QPoint(sign.left() + side * 2 / 3, sign.bottom() - sign.height() / 4),
                             QPoint(sign.left() + side * 5 / 6, sign.top() + sign.height() / 2), sign.bottomRight()});
        p.drawPolygon(hill);
        p.setBrush(QColor(0xe8, 0xc0, 0x40));
        p.drawEllipse(QPoint(sign.right() - side / 5, sign.top() + side / 6), side / 10 + 1, side / 10 + 1);
        // Text needs fonts, which only a GUI application has (quillet-text reads RTF without one).
        const int labelPx = std::clamp(side / 3, 9, 16);
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && ih - sign.bottom() > labelPx + 6
            && !kind.isEmpty()) {
            QFont font = p.font();
            font.setPixelSize(labelPx);
            p.setFont(font);
            p.setPen(QColor(0x55, 0x55, 0x55));
            p.drawText(QRect(0, sign.bottom() + 4, iw, ih - sign.bottom() - 4), Qt::AlignHCenter | Qt::AlignTop,
                       kind + QStringLiteral(" 图片"));
        }
    }
    // The painter is ended before the image is returned, so the drawing is finished.
    p.end();
    return image;
}

// Returns the first plain argument as the address, with "#" and the \l bookmark appended when
// there is one. For example, HYPERLINK "page.html" \l "top" gives "page.html#top", and a bookmark
// alone gives "#top".
QString hyperlinkTarget(const QString &instruction)
{
    // \b keeps a word such as "HYPERLINKS" from matching.
    static const QRegularExpression head(QStringLiteral(R"(^\s*HYPERLINK\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(instruction);
    if (!m.hasMatch())
        return {};
    QStringView rest = QStringView(instruction).sliced(m.capturedEnd());
    // One argument: quoted (a quote may be left open by a damaged file) or up to the next blank.
    const auto argument = [&rest] {
        rest = rest.trimmed();
        QString arg;
        if (rest.startsWith(u'"')) {
            const qsizetype end = rest.indexOf(u'"', 1);
            // An unclosed quote takes everything up to the end of the instruction.
            arg = rest.sliced(1, (end < 0 ? rest.size() : end) - 1).toString();
            rest = end < 0 ? QStringView() : rest.sliced(end + 1);
        } else {
            qsizetype end = 0;
            while (end < rest.size() && !rest[end].isSpace())
                ++end;
            arg = rest.first(end).toString();
            rest = rest.sliced(end);
        }
        return arg;
    };
    QString address;
    QString bookmark;
    for (rest = rest.trimmed(); !rest.isEmpty(); rest = rest.trimmed()) {
        if (rest.startsWith(u'\\') && rest.size() > 1) {
            // \l names a bookmark, \o a tip and \t a frame; \m and \n take nothing.
            const QChar sw = rest[1].toLower();
            // Any other switch letter is skipped on its own, so a word after it is read as a plain
            // argument.
            rest = rest.sliced(2);
            if (sw == u'l')
                bookmark = argument();
            else if (sw == u'o' || sw == u't')
                argument();
            continue;
        }
        const QString arg = argument();
        // Only the first plain argument becomes the address. Later ones are dropped.
        if (address.isEmpty())
            address = arg;
    }
    if (address.isEmpty() && bookmark.isEmpty())
        return {};
    return bookmark.isEmpty() ? address : address + u'#' + bookmark;
}

namespace {

bool isProgramMime(const QMimeType &mime)
{
    static const char *const kPrograms[] = {
        "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
        "application/x-shellscript", "application/x-desktop", "application/x-msdownload",
        "application/x-ms-dos-executable", "application/x-msi", "application/x-ms-shortcut",
        "application/java-archive", "application/x-java-archive", "application/vnd.appimage",
        "application/x-iso9660-appimage", "application/x-perl", "text/x-python", "text/x-python3",
        "application/x-python-bytecode", "application/x-ruby", "application/x-php", "application/javascript",
        "text/javascript", "application/x-bat", "text/x-msdos-batch", "application/x-csh",
        "application/x-tcl", "text/x-tcl", "text/x-lua", "application/x-powershell",
        "application/x-executable-script", "application/x-deb", "application/vnd.debian.binary-package",
        "application/x-rpm", "application/vnd.android.package-archive", "application/vnd.flatpak.ref",
        "application/vnd.flatpak", "application/vnd.snap", "application/x-mswinurl", "text/x-ms-regedit",
        "application/hta", "application/x-ms-application",
    };
    for (const char *name : kPrograms) {
        // inherits follows the MIME hierarchy, so subtypes of a listed type count too.
        if (mime.inherits(QLatin1String(name)))
            return true;
    }
    return false;
}

} // namespace

EmbeddedFileKind embeddedFileKind(const QString &name, const QByteArray &bytes)
{
    // Extensions whose files a desktop runs, or hands to an interpreter, when asked to open them.
    static const QStringList kProgramSuffixes = {
        u"desktop"_s, u"directory"_s, u"sh"_s, u"bash"_s, u"zsh"_s, u"csh"_s, u"ksh"_s, u"fish"_s, u"command"_s,
        u"run"_s, u"bin"_s, u"out"_s, u"elf"_s, u"so"_s, u"appimage"_s, u"py"_s, u"pyw"_s, u"pyc"_s, u"pyz"_s,
        u"pl"_s, u"pm"_s, u"rb"_s, u"php"_s, u"lua"_s, u"tcl"_s, u"js"_s, u"mjs"_s, u"jse"_s, u"vbs"_s, u"vbe"_s,
        u"wsf"_s, u"wsh"_s, u"ps1"_s, u"psm1"_s, u"bat"_s, u"cmd"_s, u"com"_s, u"exe"_s, u"msi"_s, u"scr"_s,
        u"pif"_s, u"cpl"_s, u"dll"_s, u"jar"_s, u"deb"_s, u"rpm"_s, u"apk"_s, u"flatpak"_s, u"flatpakref"_s,
        u"snap"_s, u"lnk"_s, u"url"_s, u"reg"_s, u"hta"_s, u"inf"_s, u"scf"_s, u"application"_s, u"msc"_s,
        u"kdesktop"_s, u"service"_s,
    };
    // Directory parts are dropped and trailing dots and blanks are stripped, so "run.sh. " is
    // judged by the suffix "sh".
    QString plain = QFileInfo(name).fileName();
    while (!plain.isEmpty() && (plain.endsWith(u'.') || plain.back().isSpace()))
        plain.chop(1);
    const QString suffix = QFileInfo(plain).suffix().toLower();

    const QMimeDatabase db;
    // Three guesses: by extension, by content and by both. A program type in any one of them makes
    // the file save-only, so a name and content that disagree cannot hide a program type in
    // either.
    const QMimeType byName = db.mimeTypeForFile(plain, QMimeDatabase::MatchExtension);
    const QMimeType byContent = db.mimeTypeForData(bytes);
    const QMimeType both = db.mimeTypeForFileNameAndData(plain, bytes);
    EmbeddedFileKind kind;
    // The type shows the description with the MIME name in parentheses, or just the name when
    // there is no description.
    kind.type = both.comment().isEmpty() ? both.name() : both.comment() + u" ("_s + both.name() + u')';

    // Only the first 4096 bytes are searched for a desktop-entry header.
    const QByteArray head = bytes.left(4096);
    // The bytes are checked for a "#!" script line, an ELF header or an "MZ" header.
    const bool programBytes = bytes.startsWith("#!") || bytes.startsWith("\x7f" "ELF") || bytes.startsWith("MZ")
                              || head.contains("[Desktop Entry]");
    const bool program = kProgramSuffixes.contains(suffix) || programBytes || isProgramMime(byName)
                         || isProgramMime(byContent) || isProgramMime(both);
    kind.opening = program ? EmbeddedOpening::SaveOnly : EmbeddedOpening::AskFirst;
    return kind;
}

bool isOpenableLink(const QString &href)
{
    // Strict parsing rejects malformed addresses outright.
    const QUrl url(href.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A plain address only: "?attach=…" has mail programs attach any file the user may read.
    if (scheme == u"mailto")
        return !url.path().isEmpty() && !url.hasQuery() && !url.hasFragment() && url.path().count(u'@') == 1
               && !url.path().contains(u',') && !url.path().contains(u'%');
    // Only http and https with a host can be opened. Every other scheme, including file, is
    // refused.
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

} // namespace richtext
