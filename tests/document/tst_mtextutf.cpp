// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/mtextutf.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace document;

// Kind numbers, as the mark rows below show: 0 no mark, 1 UTF-8, 2 UTF-16 LE, 3 UTF-16 BE, 4
// UTF-32 LE, 5 UTF-32 BE; m_dir holds the files written for the read tests and is removed with the
// object.
class TestMtextutf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The counter is static, so every call in the run writes a new name, f1.txt, f2.txt and so on;
    // a failed write stops the whole run through qFatal rather than failing one row.
    QString writeFile(const QByteArray &bytes)
    {
        static int n = 0;
        const QString path = m_dir.filePath(u"f%1.txt"_s.arg(++n));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // QUILLET_FIXTURES must expand to a string literal, since it is pasted before "/" inside
    // QStringLiteral.
    static QString fixture(const char *name)
    {
        return QStringLiteral(QUILLET_FIXTURES "/") + QString::fromLatin1(name);
    }

private Q_SLOTS:
    void detectBom_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("length");
        QTest::newRow("utf32le") << "\xFF\xFE\x00\x00"_ba << 4 << 4;
        QTest::newRow("utf32be") << "\x00\x00\xFE\xFF"_ba << 5 << 4;
        QTest::newRow("utf16le") << "\xFF\xFE\x41\x00"_ba << 2 << 2;
        QTest::newRow("utf16be") << "\xFE\xFF\x00\x41"_ba << 3 << 2;
        QTest::newRow("utf8") << "\xEF\xBB\xBF\x41"_ba << 1 << 3;
        QTest::newRow("none") << "abcd"_ba << 0 << 0;
        // FF FE alone reads as UTF-32 LE because the missing third and fourth bytes are packed as
        // zeros, which matches FF FE 00 00.
        QTest::newRow("two bytes FF FE count as utf32le") << "\xFF\xFE"_ba << 4 << 4;
        QTest::newRow("empty") << QByteArray() << 0 << 0;
    }
    // Packs up to four leading bytes little-endian, first byte lowest: FF FE 41 00 becomes
    // 0x0041FEFF, and a shorter head leaves the high bytes zero.
    void detectBom()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, kind);
        QFETCH(int, length);
        quint32 h = 0;
        for (int i = 0; i < 4 && i < head.size(); ++i)
            h |= quint32(uchar(head[i])) << (8 * i);
        const BomInfo b = document::detectBom(h);
        QCOMPARE(b.kind, kind);
        QCOMPARE(b.length, length);
    }

    void readTextFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kindIn");
        QTest::addColumn<int>("kindOut");
        QTest::addColumn<QString>("expected");
        const QByteArray zhongUtf8 = "\xE4\xB8\xAD\xE6\x96\x87"_ba; // 中文
        const QByteArray zhongGbk = "\xD6\xD0\xCE\xC4"_ba;
        QTest::newRow("utf8 with mark drops the mark") << "\xEF\xBB\xBF"_ba + zhongUtf8 << -1 << 1 << u"中文"_s;
        QTest::newRow("unmarked valid utf8 reads as utf8") << zhongUtf8 << -1 << 0 << u"中文"_s;
        // Bytes that are not valid UTF-8 and carry no mark are read as GB18030, yet the kind
        // reported is still 0, the same as for unmarked UTF-8.
        QTest::newRow("unmarked gbk reads as gb18030") << "a"_ba + zhongGbk << -1 << 0 << u"a中文"_s;
        QTest::newRow("gb18030 four-byte sequence") << "\x95\x32\x82\x36"_ba << -1 << 0 << u"\U00020000"_s;
        // A GBK lead byte followed by a space becomes U+FFFD and the space is kept rather than
        // taken as its trail byte; the lead byte at the very end also becomes U+FFFD.
        QTest::newRow("broken gbk lead keeps next ascii") << "\xD6 \xD6"_ba << -1 << 0 << u"\uFFFD \uFFFD"_s;
        QTest::newRow("utf16le") << "\xFF\xFE\x2D\x4E\x41\x00"_ba << -1 << 2 << u"中A"_s;
        // In little-endian order an odd last byte is taken as the low byte of one more character
        // whose high byte is zero, so 41 yields A.
        QTest::newRow("utf16le odd byte is low byte of one more char")
            << "\xFF\xFE\x2D\x4E\x41"_ba << -1 << 2 << u"中A"_s;
        QTest::newRow("utf16be") << "\xFE\xFF\x4E\x2D\x00\x41"_ba << -1 << 3 << u"中A"_s;
        // In big-endian order the odd last byte is dropped instead.
        QTest::newRow("utf16be odd last byte lost") << "\xFE\xFF\x4E\x2D\x00"_ba << -1 << 3 << u"中"_s;
        // FF FE 00 00 is the UTF-32 LE mark, so a UTF-16 LE file whose first character is NUL is
        // taken as UTF-32; in this row and the two after it the text is empty even with a
        // character after the mark.
        QTest::newRow("utf16le first char NUL is utf32le") << "\xFF\xFE\x00\x00\x41\x00"_ba << -1 << 4 << QString();
        QTest::newRow("just FF FE is utf32le, empty") << "\xFF\xFE"_ba << -1 << 4 << QString();
        QTest::newRow("utf32be empty") << "\x00\x00\xFE\xFF\x00\x00\x00\x41"_ba << -1 << 5 << QString();
        QTest::newRow("mark only") << "\xEF\xBB\xBF"_ba << -1 << 1 << QString();
        QTest::newRow("empty file is kind 0") << QByteArray() << -1 << 0 << QString();
        // A forced kind 1 decodes every byte as UTF-8 with no mark skipped: FF and FE each become
        // U+FFFD and the trailing 00 stays a NUL character.
        QTest::newRow("kind 1 on a utf16 file decodes the mark too")
            << "\xFF\xFE\x41\x00"_ba << 1 << 1 << u"\uFFFD\uFFFDA"_s.append(QChar(0));
        QTest::newRow("kind 0 forced on utf8 mark keeps mark bytes") << "\xEF\xBB\xBF" "a"_ba << 0 << 0 << u"\uFEFFa"_s;
        // Kind 6 here and kind -2 in the next row give an empty text and are left as passed.
        QTest::newRow("kind 6 gives nothing") << "abc"_ba << 6 << 6 << QString();
        QTest::newRow("kind -2 gives nothing") << "abc"_ba << -2 << -2 << QString();
        QTest::newRow("embedded NUL kept") << "a\0b"_ba << -1 << 0 << u"a"_s.append(QChar(0)).append(u'b');
    }
    void readTextFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kindIn);
        QFETCH(int, kindOut);
        QFETCH(QString, expected);
        const QString path = writeFile(bytes);
        // kind is both input and output: -1 asks for detection, and the call writes back the kind
        // it used.
        qint32 kind = kindIn;
        // An explicit kind 0 decodes in the file code page; UTF-8 here so the mark shows as U+FEFF.
        QCOMPARE(document::readTextFile(path, kind, CodePage::Utf8), expected);
        QCOMPARE(kind, kindOut);
    }

    void missingFileGivesEmpty()
    {
        qint32 kind = -1;
        QVERIFY(document::readTextFile(m_dir.filePath(u"nope"_s), kind).isEmpty());
        QVERIFY(document::readTextFile(m_dir.path(), kind).isEmpty());
    }

    // The same chapter in five encodings must decode to one text.
    void fixturesAgree()
    {
        const char *names[] = {"text/hongloumeng-ch01.utf8.txt", "text/hongloumeng-ch01.utf8bom.txt",
                               "text/hongloumeng-ch01.gbk.txt", "text/hongloumeng-ch01.utf16le-bom.txt",
                               "text/hongloumeng-ch01.utf16be-bom.txt"};
        qint32 kind = -1;
        const QString reference = document::readTextFile(fixture(names[0]), kind);
        // Checking a known phrase keeps an empty or wrongly decoded reference from making every
        // comparison below pass.
        QVERIFY(reference.contains(u"甄士隐梦幻识通灵"_s));
        for (const char *name : names) {
            // kind is reset because each call writes the detected kind back, and a leftover value
            // would force that decoding on the next file.
            kind = -1;
            QCOMPARE(document::readTextFile(fixture(name), kind), reference);
        }
    }

    void gb18030RoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii and han") << u"Hello 世界，中文！"_s;
        QTest::newRow("ideographic space and fullwidth") << u"\u3000ＡＢ１２"_s;
        QTest::newRow("supplementary plane") << u"\U00020000\U0001F4A9"_s;
        QTest::newRow("four-byte bmp area") << u"\u00E9\u20AC\u0E01"_s;
        QTest::newRow("euro sign") << u"€"_s;
        // U+FFFD itself must be encoded and read back like any other character.
        QTest::newRow("replacement character itself") << u"a\uFFFDb"_s;
        QTest::newRow("private use kept") << u"\uE78D\uE7C7\uE81E"_s;
        QTest::newRow("only four-byte characters") << QString(50, QChar(0x0E01));
    }
    void gb18030RoundTrip()
    {
        QFETCH(QString, text);
        QCOMPARE(decodeGb18030(encodeGb18030(text)), text);
    }

    // A rejected four-byte sequence must not spoil the valid ones after it, in this call or the next.
    void rejectedSequenceDoesNotStick()
    {
        const QByteArray bytes = "\x8F\x33\xE4\x37" "a" "\x84\x31\xA4\x37" "\x81\x30\x81\x30"_ba;
        const QString once = decodeGb18030(bytes);
        QCOMPARE(decodeGb18030(bytes), once);
        // The text must end with a, U+FFFD and U+0080, and re-encoding the whole result, U+FFFD
        // included, must decode to it again.
        QVERIFY(once.endsWith(u"a\uFFFD\u0080"_s));
        QCOMPARE(decodeGb18030(encodeGb18030(once)), once);
    }

    // Every two-byte code, with ASCII before it at every alignment of the eight-byte runs, reads as
    // Qt's own converter reads it; a code that converter rejects counts as invalid.
    void everyTwoByteCodeAsQtReadsIt()
    {
        const QByteArray ascii = "abcdefghijklmnop"_ba;
        int checked = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char pair[2] = {char(lead), char(trail)};
                // A new decoder for each pair, so an error in one pair cannot leak into the next.
                QStringDecoder qt("GB18030");
                QVERIFY(qt.isValid());
                const QString expected = qt.decode(QByteArrayView(pair, 2));
                // A pair counts as valid only if Qt reports no error and gives exactly one
                // character that is not U+FFFD.
                const bool valid = !qt.hasError() && expected.size() == 1 && expected[0] != QChar::ReplacementCharacter;
                // (lead + trail) % 10 gives 0 to 9 ASCII bytes before the pair, so pairs land at
                // every offset of an eight-byte run: lead 0x81 with trail 0x40 gives 193 % 10 = 3,
                // the prefix abc.
                const QByteArray before = ascii.left((lead + trail) % 10);
                qsizetype invalid = 0;
                const QString got = decodeGb18030(QByteArray(before + QByteArray(pair, 2) + ascii), &invalid);
                if (valid) {
                    QCOMPARE(got, QString::fromLatin1(before) + expected + QString::fromLatin1(ascii));
                    QCOMPARE(invalid, 0);
                    ++checked;
                } else {
                    // For a rejected pair only the invalid count is required; the text is not
                    // compared.
                    QVERIFY2(invalid > 0, QByteArray(pair, 2).toHex().constData());
                }
            }
        }
        // There are 126 lead bytes by 190 trail bytes, 23940 pairs; the lower bound stops the test
        // from passing mostly through the weaker invalid branch.
        QVERIFY(checked > 21000);
    }

    // ASCII runs of every length between two-byte, four-byte and supplementary characters encode as
    // Qt's own converter encodes them.
    void encodesAsQtDoes()
    {
        QString text;
        const QString others[] = {u"中"_s, u"\u00E9"_s, u"\U00020000"_s, u"，"_s};
        // Runs of 0 to 11 x before each kind of character move it across every alignment within a
        // run of ASCII.
        for (int run = 0; run < 12; ++run)
            for (const QString &o : others)
                text += QString(run, u'x') + o;
        QStringEncoder qt("GB18030");
        const QByteArray expected = qt.encode(text);
        QVERIFY(!qt.hasError());
        QCOMPARE(encodeGb18030(text), expected);
        QCOMPARE(decodeGb18030(expected), text);
    }

    // A large text is read in pieces side by side, each starting after an LF; the result and the
    // count of invalid bytes must be those of reading line by line, broken sequences before an LF
    // included.
    void largeTextReadsAsLineByLine()
    {
        const QByteArray lines[] = {"\xD6\xD0\xCE\xC4 abc"_ba, "\xD6"_ba, "\x95\x32\x82\x36\x81\x30\x81\x30"_ba,
                                    "x\x81\x30"_ba, ""_ba, "\xFF\xFE plain"_ba};
        QByteArray bytes;
        QString expected;
        qsizetype expectedInvalid = 0;
        // The six sample lines repeat, each followed by an LF, until the bytes reach 5 << 20, five
        // MiB; each line is decoded alone, so the expected text never lets a sequence span an LF.
        for (int i = 0; bytes.size() < (qsizetype(5) << 20); ++i) {
            const QByteArray &line = lines[i % 6];
            qsizetype invalid = 0;
            expected += decodeGb18030(line, &invalid) + u'\n';
            expectedInvalid += invalid;
            bytes += line + '\n';
        }
        qsizetype invalid = 0;
        QCOMPARE(decodeGb18030(bytes, &invalid), expected);
        QCOMPARE(invalid, expectedInvalid);
    }

    // Han is checked two characters at a time and a large text in halves side by side: whatever the
    // alignment and wherever the fault, the answer is Qt's decoder's.
    void validUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("han") << "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6"_ba;
        QTest::newRow("han, latin, supplementary") << "\xE4\xB8\xAD" "ab\xF0\xA0\x80\x80\xC3\xA9\xEF\xBF\xBF"_ba;
        QTest::newRow("overlong three bytes") << "\xE4\xB8\xAD\xE0\x80\x80\xE4\xB8\xAD"_ba;
        QTest::newRow("lowest three bytes") << "\xE4\xB8\xAD\xE0\xA0\x80\xE4\xB8\xAD"_ba;
        QTest::newRow("surrogate") << "\xE4\xB8\xAD\xED\xA0\x80\xE4\xB8\xAD"_ba;
        QTest::newRow("last before surrogates") << "\xE4\xB8\xAD\xED\x9F\xBF\xE4\xB8\xAD"_ba;
        QTest::newRow("second character broken") << "\xE4\xB8\xAD\xE4\x38\xAD\xE4\xB8\xAD"_ba;
        QTest::newRow("cut short at the end") << "\xE4\xB8\xAD\xE4\xB8"_ba;
        QTest::newRow("lone continuation") << "\xE4\xB8\xAD\xB8\xAD"_ba;
        QTest::newRow("four-byte lead in a three-byte shape") << "\xE4\xB8\xAD\xF4\x90\x80\x80"_ba;
    }
    void validUtf8()
    {
        QFETCH(QByteArray, bytes);
        // Qt's UTF-8 decoder is the reference; only its error flag is used, not the decoded text.
        auto qtSays = [](const QByteArray &b) {
            QStringDecoder dec(QStringConverter::Utf8);
            const QString decoded = dec.decode(b);
            return !dec.hasError();
        };
        for (int shift = 0; shift < 8; ++shift) {
            // Shifts of 0 to 7 bytes and the sample written twice place each byte, and any fault,
            // at two different alignments.
            const QByteArray shifted = QByteArray(shift, 'a') + bytes + bytes;
            if (isValidUtf8(shifted) != qtSays(shifted))
                QFAIL(qPrintable(u"shift %1: we say %2"_s.arg(shift).arg(isValidUtf8(shifted))));
        }
        // Large enough to be checked in halves, the fault near the start, the cut or the end.
        QByteArray han;
        while (han.size() < (qsizetype(3) << 20))
            han += "\xE4\xB8\xAD\xE6\x96\x87\n"_ba;
        // Insertion points: after the first two Han characters, just before and just after the
        // midpoint, and before the final LF; the middle two may fall inside a character, which
        // only requires agreeing with Qt.
        for (const qsizetype at : {qsizetype(6), han.size() / 2 - 1, han.size() / 2 + 2, han.size() - 1}) {
            const QByteArray large = han.first(at) + bytes + han.sliced(at);
            if (isValidUtf8(large) != qtSays(large))
                QFAIL(qPrintable(u"fault at %1: we say %2"_s.arg(at).arg(isValidUtf8(large))));
        }
    }

    void decodeDetectShortMark()
    {
        qint32 kind = -1;
        // Two mark bytes with nothing after give an empty text and kind 4, as readTextFile gives
        // for the same bytes.
        QVERIFY(decodeDetect("\xFF\xFE"_ba, &kind).isEmpty());
        QCOMPARE(kind, 4);
    }

    void gbkFixtureMatchesUtf8()
    {
        QFile gbk(fixture("text/gbk_sunzi-bingfa-simplified-gbk.txt"));
        QFile utf8(fixture("text/utf8_sunzi-bingfa-simplified-utf-8.txt"));
        QVERIFY(gbk.open(QIODevice::ReadOnly) && utf8.open(QIODevice::ReadOnly));
        const QByteArray g = gbk.readAll();
        // The unmarked GBK bytes must give the same text as the detected UTF-8 file, and
        // re-encoding the decoded text must reproduce the GBK bytes exactly.
        QCOMPARE(decodeUnmarked(g), decodeDetect(utf8.readAll()));
        QCOMPARE(encodeGb18030(decodeGb18030(g)), g);
    }

    void codePageSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("cp");
        QTest::newRow("utf-8") << u"UTF-8"_s << int(CodePage::Utf8);
        // The setting gbk selects the same code page as GB18030.
        QTest::newRow("gbk means gb18030") << u"gbk"_s << int(CodePage::Gb18030);
        QTest::newRow("gb18030") << u"GB18030"_s << int(CodePage::Gb18030);
    }
    void codePageSetting()
    {
        QFETCH(QString, setting);
        QFETCH(int, cp);
        QCOMPARE(int(fileCodePage(setting)), cp);
    }
};

QTEST_GUILESS_MAIN(TestMtextutf)
#include "tst_mtextutf.moc"
