// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace document;

// Lets QTest::addColumn and QFETCH carry these document types as test data.
Q_DECLARE_METATYPE(document::Encoding)
Q_DECLARE_METATYPE(document::LineEnds)
Q_DECLARE_METATYPE(document::ReadProblem)

namespace {

// The text files of tests/data.
QByteArray fixtureBytes(const QString &name)
{
    // Fixture names are relative to the "text/" folder of the shared fixtures, so callers pass
    // only the file name.
    return test::fixtureBytes(QStringLiteral("text/") + name);
}

// The bytes come in by value, so QByteArray::replace edits a copy and the caller's fixture stays
// as it was. The roundTrip rows use this to turn the CR LF novel into an all-LF or all-CR file.
QByteArray replaced(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    return bytes.replace(from, to);
}

} // namespace

class TestTextFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Opening and saving unchanged gives back the same bytes, in every encoding and with every kind of
    // line end.
    void roundTrip_data()
    {
        // Each row pairs the raw file with the encoding and line-end kind that decodeText is
        // expected to detect for it.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<LineEnds>("lineEnds");
        const QByteArray utf8 = fixtureBytes(u"hongloumeng-ch01.utf8.txt"_s);
        QTest::newRow("utf8") << utf8 << Encoding::Utf8 << LineEnds::CrLf;
        QTest::newRow("utf8 bom") << fixtureBytes(u"hongloumeng-ch01.utf8bom.txt"_s) << Encoding::Utf8Bom << LineEnds::CrLf;
        QTest::newRow("gbk") << fixtureBytes(u"hongloumeng-ch01.gbk.txt"_s) << Encoding::Gb18030 << LineEnds::CrLf;
        QTest::newRow("utf16le") << fixtureBytes(u"hongloumeng-ch01.utf16le-bom.txt"_s) << Encoding::Utf16Le << LineEnds::CrLf;
        QTest::newRow("utf16be") << fixtureBytes(u"hongloumeng-ch01.utf16be-bom.txt"_s) << Encoding::Utf16Be << LineEnds::CrLf;
        // The two sunzi rows take their expected line ends from decodeText itself. They therefore
        // check only the encoding and the byte-exact round trip, not how the line ends were
        // detected.
        QTest::newRow("sunzi gbk") << fixtureBytes(u"gbk_sunzi-bingfa-simplified-gbk.txt"_s) << Encoding::Gb18030
                                   << decodeText(fixtureBytes(u"gbk_sunzi-bingfa-simplified-gbk.txt"_s)).form.lineEnds;
        QTest::newRow("sunzi utf8") << fixtureBytes(u"utf8_sunzi-bingfa-simplified-utf-8.txt"_s) << Encoding::Utf8
                                    << decodeText(fixtureBytes(u"utf8_sunzi-bingfa-simplified-utf-8.txt"_s)).form.lineEnds;
        // Every "\r\n" of the CR LF fixture becomes "\n" (here) or "\r" (next row), giving a file
        // with one other break kind. It must be detected as that kind and written back with it.
        QTest::newRow("utf8 lf") << replaced(utf8, "\r\n", "\n") << Encoding::Utf8 << LineEnds::Lf;
        QTest::newRow("utf8 cr") << replaced(utf8, "\r\n", "\r") << Encoding::Utf8 << LineEnds::Cr;
        QTest::newRow("gbk lf") << replaced(fixtureBytes(u"hongloumeng-ch01.gbk.txt"_s), "\r\n", "\n") << Encoding::Gb18030
                                << LineEnds::Lf;
        QTest::newRow("big5") << fixtureBytes(u"hongloumeng-ch01.big5.txt"_s) << Encoding::Big5 << LineEnds::CrLf;
        QTest::newRow("sunzi big5") << fixtureBytes(u"sunzi-bingfa-traditional.big5.txt"_s) << Encoding::Big5 << LineEnds::Lf;
        // A file with no break at all, and an empty one, are expected to report CrLf, so CrLf is
        // the kind used when there is nothing to count. A file holding only the UTF-8 mark still
        // reports Utf8Bom, so the mark survives the save.
        QTest::newRow("no break") << "abc"_ba << Encoding::Utf8 << LineEnds::CrLf;
        QTest::newRow("empty") << QByteArray() << Encoding::Utf8 << LineEnds::CrLf;
        QTest::newRow("mark only") << "\xEF\xBB\xBF"_ba << Encoding::Utf8Bom << LineEnds::CrLf;
        // FF FE 00 00 that is not whole UTF-32 is UTF-16 LE starting with U+0000.
        QTest::newRow("utf16le nul first") << "\xFF\xFE\x00\x00\x41\x00"_ba << Encoding::Utf16Le << LineEnds::CrLf;
        // UTF-16 without a mark, known by its NULs, is saved without one.
        const QString novel = QString::fromUtf8(utf8);
        // Writes each UTF-16 code unit of the novel as two bytes with no mark, high byte first
        // when be is true. For example 'a' (U+0061) gives 00 61 big-endian and 61 00
        // little-endian.
        const auto utf16 = [&novel](bool be) {
            QByteArray out;
            for (const QChar c : novel) {
                const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
                out.append(be ? hi : lo).append(be ? lo : hi);
            }
            return out;
        };
        QTest::newRow("utf16le without mark") << utf16(false) << Encoding::Utf16Le << LineEnds::CrLf;
        QTest::newRow("utf16be without mark") << utf16(true) << Encoding::Utf16Be << LineEnds::CrLf;
        // ASCII letters each followed by a NUL, plus one "\n\0", with no mark: detection must rest
        // on where the NULs fall, and the single break gives Lf.
        QTest::newRow("utf16le latin without mark") << "H\0i\0\n\0"_ba << Encoding::Utf16Le << LineEnds::Lf;
        // Mixed breaks: each line keeps its own; the form names the most common.
        QTest::newRow("mixed CR and CR LF") << "\xE4\xB8\x80\r\r\n\xE4\xBA\x8C\r\n"_ba << Encoding::Utf8 << LineEnds::CrLf;
        // One LF line followed by 1000 CR LF lines: the form is decided by counting every break,
        // not by the first one.
        QTest::newRow("CR LF file, first line LF") << "x\n" + QByteArray("y\r\n").repeated(1000) << Encoding::Utf8 << LineEnds::CrLf;
        // After the mark the breaks are LF (after a), CR (after b), CR LF (an empty line) and LF,
        // so LF wins 2 to 1 to 1.
        QTest::newRow("mixed utf16") << "\xFF\xFE" "a\0\n\0b\0\r\0\r\0\n\0\n\0"_ba << Encoding::Utf16Le << LineEnds::Lf;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Encoding, encoding);
        QFETCH(LineEnds, lineEnds);
        // Every row must decode without problems before the detected form is compared.
        const DecodedText d = decodeText(bytes);
        QVERIFY(d.clean());
        QCOMPARE(d.form.encoding, encoding);
        QCOMPARE(d.form.lineEnds, lineEnds);
        // Inside, every paragraph ends in CR LF whatever the file had.
        QVERIFY(!d.text.contains(QRegularExpression(u"\r(?!\n)|(?<!\r)\n"_s)));
        // Encoding with the detected form must rebuild the file exactly, including its mark and
        // each line's own break.
        QCOMPARE(encodeText(d.text, d.form), bytes);
    }

    // An edited text with mixed breaks: lines shared with the text as read keep their own break, an
    // edited line the break of the line it replaced, a new line the most common one.
    void mixedLinesKeepTheirBreaks_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The in-memory text after an edit; the saved column is what encodeText must write for it
        // using the file's form.
        QTest::addColumn<QString>("edited"); // CR LF breaks, as the program holds it
        QTest::addColumn<QByteArray>("saved");
        const QByteArray abcd = "a\nb\r\nc\rd"_ba; // LF, CR LF, CR: a tie, so the first is most common
        // The file is four empty lines broken CR, CR LF, LF and CR, then an empty last line. The
        // edited text has four CR LF breaks, and each one must map back to its original break.
        QTest::newRow("unchanged") << "\r\r\n\n\r"_ba << u"\r\n\r\n\r\n\r\n"_s << "\r\r\n\n\r"_ba;
        // B replaces b and takes b's CR LF. In the next rows a new line takes LF, the winner of
        // the tie. When d gains a following line it also gets LF, because d had no break of its
        // own in the file.
        QTest::newRow("line edited") << abcd << u"a\r\nB\r\nc\r\nd"_s << "a\nB\r\nc\rd"_ba;
        QTest::newRow("line inserted") << abcd << u"a\r\nnew\r\nb\r\nc\r\nd"_s << "a\nnew\nb\r\nc\rd"_ba;
        QTest::newRow("line deleted") << abcd << u"a\r\nc\r\nd"_s << "a\nc\rd"_ba;
        QTest::newRow("line added at the end") << abcd << u"a\r\nb\r\nc\r\nd\r\ne"_s << "a\nb\r\nc\rd\ne"_ba;
        QTest::newRow("every line edited") << abcd << u"A\r\nB\r\nC\r\nD"_s << "A\nB\r\nC\rD"_ba;
        // Two edits far apart, one of them a line that also stands further down.
        QByteArray many;
        QString edited;
        for (int i = 0; i < 40; ++i) {
            const QByteArray line = i % 10 == 0 ? QByteArray() : QByteArray::number(i);
            many += line + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r" : "\r\n");
            if (i == 5)
                edited += u"\r\n"_s; // an inserted blank line
            if (i != 31)
                edited += QString::fromLatin1(line) + u"\r\n"_s;
        }
        QByteArray saved;
        for (int i = 0; i < 40; ++i) {
            const QByteArray line = i % 10 == 0 ? QByteArray() : QByteArray::number(i);
            if (i == 5)
                saved += "\n"; // LF is the most common (14 of 40)
            if (i != 31)
                saved += line + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r" : "\r\n");
        }
        QTest::newRow("blank line inserted, line deleted far below") << many << edited << saved;
        // "added" is inserted halfway through; as a new line it gets CR LF, the most common kind,
        // while "first" keeps its LF.
        QByteArray crlf = "first\n" + QByteArray("line\r\n").repeated(1000);
        QString crlfEdited = u"first\r\n"_s + u"line\r\n"_s.repeated(500) + u"added\r\n"_s + u"line\r\n"_s.repeated(500);
        QTest::newRow("CR LF file whose first line ends in LF")
            << crlf << crlfEdited << "first\n" + QByteArray("line\r\n").repeated(500) + "added\r\n" + QByteArray("line\r\n").repeated(500);
    }
    void mixedLinesKeepTheirBreaks()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, edited);
        QFETCH(QByteArray, saved);
        const DecodedText d = decodeText(file);
        // Every row's file mixes break kinds, so both the decoder's flag and the form must report
        // it.
        QVERIFY(d.mixedLineEnds);
        QVERIFY(d.form.mixed());
        // For a mixed form the name shows the mixed marker where a single break kind would
        // otherwise appear.
        QCOMPARE(formName(d.form), u"UTF-8 · 混合"_s);
        QCOMPARE(encodeText(edited, d.form), saved);
        // Made one kind on request.
        TextForm one = d.form;
        // Clearing the per-line breaks and setting Lf makes the encoder use one kind for every
        // line. With Lf, no CR byte may remain.
        one.breaks.reset();
        one.lineEnds = LineEnds::Lf;
        QVERIFY(!encodeText(edited, one).contains('\r'));
    }

    // UTF-8 damaged in a few places reads as UTF-8, the damage as U+FFFD (so a save asks first);
    // text damaged all through is another encoding.
    void damagedUtf8StaysUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Encoding>("encoding");
        const QString novel = QString::fromUtf8(fixtureBytes(u"hongloumeng-ch01.utf8.txt"_s));
        // Removing the final byte leaves the text ending in a damaged spot; the file must still
        // read as UTF-8.
        QTest::newRow("last byte cut") << novel.left(700).toUtf8().chopped(1) << Encoding::Utf8;
        QTest::newRow("one bad byte in 2000") << novel.left(300).toUtf8() + "\xFF" + novel.mid(301, 400).toUtf8() << Encoding::Utf8;
        QByteArray several;
        // Each 999-character chunk is followed by two bytes that begin a three-byte UTF-8 sequence
        // but never finish it. The loop stops before the last partial thousand characters.
        for (qsizetype i = 0; i + 1000 < novel.size(); i += 1000)
            several += novel.mid(i, 999).toUtf8() + "\xE4\xB8"; // a character cut short
        QTest::newRow("a cut character every 3000 bytes") << several << Encoding::Utf8;
        const QByteArray gbk = fixtureBytes(u"hongloumeng-ch01.gbk.txt"_s);
        QTest::newRow("gbk") << gbk << Encoding::Gb18030;
        // The two bytes after the ASCII run are not valid UTF-8. The expected answer is still
        // Gb18030, so a single bad spot in otherwise ASCII text does not count as slightly damaged
        // UTF-8.
        QTest::newRow("one gbk character among ascii") << QByteArray(3000, 'a') + "\xD6\xD0" << Encoding::Gb18030;
        QTest::newRow("gbk cut at the end") << gbk.first(gbk.size() - 1) << Encoding::Gb18030;
    }
    void damagedUtf8StaysUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Encoding, encoding);
        const DecodedText d = decodeText(bytes);
        QCOMPARE(d.form.encoding, encoding);
        // For the UTF-8 rows the damage must make the result unclean but keep the text readable.
        // The bound allows at most one U+FFFD per 1000 bytes, plus one.
        if (encoding == Encoding::Utf8) {
            QVERIFY(!d.clean());
            QVERIFY(d.text.startsWith(u"第一回"_s) || d.text.contains(u"甄士隐"_s));
            QVERIFY(d.text.count(QChar::ReplacementCharacter) <= bytes.size() / 1000 + 1);
        }
        // quillet-text reads such a file whole, as decodeText does.
        const auto reading = pieceReading(bytes);
        // pieceReading may give nothing; when it does give a reading, its encoding must match what
        // decodeText chose.
        QVERIFY(!reading || reading->encoding == d.form.encoding);
    }

    // NUL bytes that are no UTF-16 stay a binary file's NULs.
    void nulBytesAreNotUtf16_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("elf head") << "\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3E\0"_ba;
        QTest::newRow("controls") << "a\0\x01\0b\0\x02\0"_ba;
        // Little-endian, the second pair is D800, a high surrogate, followed by "\n\0" instead of
        // a low surrogate, so the bytes cannot be UTF-16.
        QTest::newRow("half a surrogate pair") << "a\0\x00\xD8\n\0b\0"_ba;
        // NULs sit at both even and odd offsets, so neither byte order fits.
        QTest::newRow("NULs on both sides") << "a\0\0b\0c\0\0d\0"_ba;
        QTest::newRow("stray NULs in utf-8 text") << "\xE7\xAC\xAC\0\xE4\xB8\x80\xE5\x9B\x9E\0a\r\nbc"_ba;
        // Only one NUL, after the first of several breaks: too few to make the file UTF-16.
        QTest::newRow("a NUL after one of many breaks") << "ab\n\0cd\r\nef\r\ngh\r\nij\r\n"_ba;
    }
    void nulBytesAreNotUtf16()
    {
        QFETCH(QByteArray, bytes);
        // Every row must avoid both UTF-16 encodings and still report its NULs.
        const DecodedText d = decodeText(bytes);
        QVERIFY(d.form.encoding != Encoding::Utf16Le && d.form.encoding != Encoding::Utf16Be);
        QVERIFY(d.hasNul);
    }

    void problemsAreReported_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("unsupported");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<bool>("nul");
        // Both UTF-32 rows contain many zero bytes, yet they are expected to be reported as
        // unsupported with no NULs. A UTF-32 file counts as an unsupported encoding, not as a
        // binary file.
        const QByteArray utf32 = "\xFF\xFE\x00\x00\x2D\x4E\x00\x00\x87\x65\x00\x00\x0D\x00\x00\x00\x0A\x00\x00\x00"_ba;
        QTest::newRow("utf32 le") << utf32 << true << false << false;
        QTest::newRow("utf32 be") << "\x00\x00\xFE\xFF\x00\x00\x4E\x2D"_ba << true << false << false;
        QTest::newRow("broken gbk") << "\xD6\xD0\xFF\x41"_ba << false << true << false;
        QTest::newRow("broken utf8 after mark") << "\xEF\xBB\xBF\xE4\xB8"_ba << false << true << false;
        // A byte left over after the last whole UTF-16 code unit counts as invalid.
        QTest::newRow("odd utf16") << "\xFF\xFE\x41\x00\x42"_ba << false << true << false;
        // A NUL alone does not make the result unclean, because clean() is expected to depend only
        // on the unsupported and invalid results.
        QTest::newRow("binary") << "ELF\x00\x01\x02"_ba << false << false << true;
    }
    void problemsAreReported()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, unsupported);
        QFETCH(bool, invalid);
        QFETCH(bool, nul);
        const DecodedText d = decodeText(bytes);
        QCOMPARE(d.unsupported, unsupported);
        QCOMPARE(d.invalidBytes > 0, invalid);
        QCOMPARE(d.hasNul, nul);
        QCOMPARE(d.clean(), !unsupported && !invalid);
    }

    void reopenInAnotherEncoding()
    {
        const QByteArray gbk = fixtureBytes(u"hongloumeng-ch01.gbk.txt"_s);
        const DecodedText asGb = decodeTextAs(gbk, Encoding::Gb18030);
        // The GBK and UTF-8 fixtures hold the same text, so decoding the GBK bytes as Gb18030 must
        // give exactly what the UTF-8 file gives.
        QCOMPARE(asGb.text, decodeText(fixtureBytes(u"hongloumeng-ch01.utf8.txt"_s)).text);
        // A forced encoding is kept even when the bytes do not fit it; the misfit shows as an
        // unclean result.
        const DecodedText asUtf8 = decodeTextAs(gbk, Encoding::Utf8);
        QCOMPARE(asUtf8.form.encoding, Encoding::Utf8);
        QVERIFY(!asUtf8.clean());
        // A mark of the asked encoding is a mark, not text.
        QCOMPARE(decodeTextAs("\xEF\xBB\xBFok"_ba, Encoding::Utf8).text, u"ok"_s);
        // A mark of the asked encoding is removed from the text and turns the form into Utf8Bom.
        QCOMPARE(decodeTextAs("\xEF\xBB\xBFok"_ba, Encoding::Utf8).form.encoding, Encoding::Utf8Bom);
    }

    void saveInAnotherForm()
    {
        const QString text = u"第一回\r\n甄士隐\r\n"_s;
        // Each in-memory CR LF becomes one LF. In the UTF-16 BE case, the FE FF mark comes first,
        // then two bytes per unit, and the break becomes CR alone (00 0D). ASCII text passes
        // through GB18030 unchanged.
        QCOMPARE(encodeText(text, {Encoding::Utf8, LineEnds::Lf}), "\xE7\xAC\xAC\xE4\xB8\x80\xE5\x9B\x9E\n\xE7\x94\x84\xE5\xA3\xAB\xE9\x9A\x90\n"_ba);
        QCOMPARE(encodeText(u"a\r\nb"_s, {Encoding::Utf16Be, LineEnds::Cr}), "\xFE\xFF\x00\x61\x00\x0D\x00\x62"_ba);
        QCOMPARE(encodeText(u"a\r\nb"_s, {Encoding::Gb18030, LineEnds::CrLf}), "a\r\nb"_ba);
        QCOMPARE(formName({Encoding::Gb18030, LineEnds::CrLf}), u"GB18030 · CRLF"_s);
    }

    void readingRefusesWhatIsNoFile_data()
    {
        // kind names what to create in a temporary folder; a value starting with '/' is used as an
        // existing path instead. The read limit is 100 bytes, so the 101-byte file is too large
        // and the 100-byte one passes, making the limit inclusive.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<ReadProblem>("problem");
        QTest::newRow("missing") << u"missing"_s << ReadProblem::NotFound;
        QTest::newRow("folder") << u"folder"_s << ReadProblem::IsFolder;
        QTest::newRow("fifo") << u"fifo"_s << ReadProblem::NotRegularFile;
        QTest::newRow("device") << u"/dev/zero"_s << ReadProblem::NotRegularFile;
        QTest::newRow("too large") << u"large"_s << ReadProblem::TooLarge;
        QTest::newRow("below the limit") << u"small"_s << ReadProblem::None;
        QTest::newRow("link to a file") << u"link"_s << ReadProblem::None;
    }
    void readingRefusesWhatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(ReadProblem, problem);
        QTemporaryDir dir;
        // Only absolute kinds bypass the temporary folder; every other kind becomes a name inside
        // it.
        QString path = kind.startsWith(u'/') ? kind : dir.filePath(kind);
        auto write = [](const QString &p, const QByteArray &b) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(b);
        };
        // Nothing is created for "missing". The link row points a symbolic link at a regular file,
        // and that file must be read normally.
        if (kind == u"folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"large" || kind == u"small")
            write(path, QByteArray(kind == u"large" ? 101 : 100, 'x'));
        else if (kind == u"link") {
            write(dir.filePath(u"target"_s), "text");
            QVERIFY(QFile::link(dir.filePath(u"target"_s), path));
        }
        // ok() must be true exactly when there is no problem, and every problem must have a
        // message, whatever errorNumber holds.
        const FileBytes r = readFileBytes(path, 100);
        QCOMPARE(r.problem, problem);
        QCOMPARE(r.ok(), problem == ReadProblem::None);
        if (!r.ok())
            QVERIFY(!readProblemText(r.problem, r.errorNumber).isEmpty());
        // Mapped, the same file gives the same answer and the same bytes.
        const MappedFile mapped(path, 100);
        QCOMPARE(mapped.problem, problem);
        QCOMPARE(mapped.bytes(), QByteArrayView(r.bytes));
    }

    void unreadableFile()
    {
        // A superuser can open a file whatever its permissions, so the check would not hold for
        // one.
        if (::geteuid() == 0)
            QSKIP("the superuser reads every file");
        QTemporaryDir dir;
        const QString path = dir.filePath(u"secret.txt"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // Write-only permission for the owner makes opening for reading fail. The read is made
        // without a limit argument.
        QVERIFY(f.setPermissions(QFileDevice::WriteOwner));
        QCOMPARE(readFileBytes(path).problem, ReadProblem::NoPermission);
    }
};

// Runs the test slots with a QCoreApplication, since no GUI is needed.
QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
