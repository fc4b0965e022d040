// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/mtextutf.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

// Plain-text files as documents: the form a file was read in (encoding and line ends), reading that
// says why it failed, and writing the same form back, so a file opened and saved unchanged keeps its
// bytes. Inside the program paragraphs end in CR LF; the form is applied only to bytes.
namespace document {

// Stored settings and recovery files hold these numbers: new encodings go at the end.
enum class Encoding { Utf8, Utf8Bom, Gb18030, Utf16Le, Utf16Be, Big5, ShiftJis, EucKr, Windows1252 };
inline constexpr int kEncodingCount = int(Encoding::Windows1252) + 1;
enum class LineEnds : quint8 { CrLf, Lf, Cr };

// The break each line ended in as a file was read, kept for a file whose lines end in more than one
// way: a save gives every line that was not edited its own break back.
struct LineBreaks {
    QString text;                // as read, every break CR LF
    std::vector<LineEnds> kinds; // one for each CR LF of text
};

struct TextForm {
    Encoding encoding = Encoding::Utf8;
    LineEnds lineEnds = LineEnds::CrLf; // with breaks: the most common one, which new lines take
    std::shared_ptr<const LineBreaks> breaks; // set only while the lines end in more than one way
    bool utf16Mark = true; // UTF-16 is written with its byte-order mark
    bool mixed() const { return breaks != nullptr; }
    bool operator==(const TextForm &) const = default;
};

// "UTF-8", "UTF-8 BOM", "GB18030", "UTF-16 LE", "UTF-16 BE", "Big5", "Shift-JIS", "EUC-KR",
// "Windows-1252"; "CRLF", "LF", "CR".
QString encodingName(Encoding e);
QString lineEndsName(LineEnds l);
// The status-bar text: "GB18030 · CRLF", or "UTF-8 · 混合" for mixed line ends.
QString formName(const TextForm &form);
// Text without a mark that is UTF-16: a NUL in every other byte where ASCII stands (breaks, blanks,
// Latin letters), and nothing that is no text once read so. nullopt for anything else.
std::optional<Encoding> unmarkedUtf16(QByteArrayView bytes);
// Bytes that are UTF-8 but for a few damaged sequences (at most one in a thousand bytes, with many
// more good multibyte characters) or a character cut short at the very end.
bool mostlyUtf8(QByteArrayView bytes);
// The form of a new document: the file code page and CR LF.
TextForm newDocumentForm(CodePage cp);

struct DecodedText {
    QString text; // every CR, LF and CR LF made CR LF
    TextForm form;
    qsizetype invalidBytes = 0; // bytes that decoded to U+FFFD: writing back would not give them again
    bool hasNul = false;        // a NUL byte or character: probably not a text file
    bool unsupported = false;   // a UTF-32 mark: nothing was decoded
    bool mixedLineEnds = false; // breaks of more than one kind: form.breaks holds each line's
    bool clean() const { return invalidBytes == 0 && !unsupported; }
};

// Detects a byte-order mark (else UTF-16 by its NUL bytes, UTF-8 that is valid or damaged in a few
// places only, and anything else GB18030 unless the bytes read clearly better as Big5) and the line ends (the kind every break has, each line's own when
// they differ; CR LF when there is none).
DecodedText decodeText(QByteArrayView bytes);
// The same in a given encoding, for "reopen with encoding": a mark of that encoding is skipped.
DecodedText decodeTextAs(QByteArrayView bytes, Encoding encoding);
// text with CR LF breaks (as the program holds it) in form: line ends first, then the encoding with
// its mark. Lone CRs and LFs inside the text are left alone.
QByteArray encodeText(QStringView text, const TextForm &form);
// Every CR LF pair as the single break of ends, in place; lone CRs and LFs are left alone.
void toLineEnds(QString &text, LineEnds ends);
// The same with the line ends of form: with mixed breaks, a line the text shares with the text as
// read keeps its own break, an edited line the break of the line it took the place of, and a new
// line the most common one.
void toFormLineEnds(QString &text, const TextForm &form);
// The break for each CR LF of text, found by matching its lines with those of the text as read.
std::vector<LineEnds> lineBreaksFor(QStringView text, const LineBreaks &read, LineEnds common);

// How decodeText (or decodeTextAs, given an encoding) would read bytes that are UTF-8 or GB18030
// text, found without decoding them, so that a large file can be decoded a piece at a time. In
// these encodings CR and LF bytes are never part of a longer sequence, so a piece that starts right
// after a break decodes as it would within the whole.
struct PieceReading {
    Encoding encoding = Encoding::Utf8;
    qsizetype markBytes = 0; // the byte-order mark before the text
    LineEnds lineEnds = LineEnds::CrLf;
    bool mixedLineEnds = false;
    bool validUtf8 = false; // the text was found to be valid UTF-8 on the way
};
// nullopt for bytes read in any other encoding (a UTF-16 mark, Big5 …); RTF is not looked for.
std::optional<PieceReading> pieceReading(QByteArrayView bytes, std::optional<Encoding> encoding = std::nullopt);
// A piece of text bytes in encoding (UTF-8 or GB18030, no mark) with every break made CR LF. A
// U+FEFF at its start is text.
QString decodePiece(QByteArrayView piece, Encoding encoding);

enum class ReadProblem { None, NotFound, NoPermission, IsFolder, NotRegularFile, TooLarge, ReadFailed };

// The largest file read whole as a document or a data file. A QString holds at most 2^31 units.
inline constexpr qint64 kMaxTextFileBytes = qint64(1) << 30;

struct FileBytes {
    QByteArray bytes;
    ReadProblem problem = ReadProblem::None;
    int errorNumber = 0; // errno of a failed open or read
    bool ok() const { return problem == ReadProblem::None; }
};

// Reads a regular file (a link is followed) whole. Folders, FIFOs, devices and sockets are refused
// without being opened for reading, so nothing can hang on them; so is a file larger than limit.
FileBytes readFileBytes(const QString &path, qint64 limit = kMaxTextFileBytes);

// A regular file mapped for reading, checked as readFileBytes checks it: the page cache's own pages,
// with no copy and no buffer to clear. Should another program cut the file short while it is
// mapped, reading the lost pages would fault; so only quillet-text, which reads a file once and
// ends, maps files, and the editor reads them.
class MappedFile {
public:
    explicit MappedFile(const QString &path, qint64 limit = kMaxTextFileBytes);
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    QByteArrayView bytes() const;
    bool ok() const { return problem == ReadProblem::None; }

    ReadProblem problem = ReadProblem::None;
    int errorNumber = 0;

private:
    const char *m_data = nullptr;
    qsizetype m_size = 0;
    QByteArray m_read; // what could not be mapped
};

// The reason a file could not be read, for a message: "文件不存在", "没有读取该文件的权限" …
QString readProblemText(ReadProblem problem, int errorNumber = 0);

} // namespace document
