// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/textcli.h"
#include "app/cli/textstream.h"
#include "app/commands/commandtable.h"

#include "files/crypt.h"

#include "fixtures.h"
#include "toolrun.h"
#include "tempfiles.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using document::CodePage;

// Runs the text commands in process through runTool. Inputs are written to a shared temporary
// folder, and exit status, standard output and error are checked together with the files left
// behind.
class TestTextCli : public QObject
{
    Q_OBJECT
    test::TempFiles m_dir;

    // Returns the full path of the file written, ready to pass as an argument.
    QString write(const QString &name, const QByteArray &bytes) { return m_dir.write(name, bytes); }
    // Gives a marker on failure, so an unreadable file never equals expected content.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }

    using Run = test::ToolRun;
    // Default: empty standard input and UTF-8 output.
    static Run run(const QStringList &args, const QByteArray &input = {}, CodePage cp = CodePage::Utf8)
    {
        return test::runTool(args, input, cp);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The in-process runs read data files as the program does; a small pinyin table of their own
        // keeps the pinyin command among the commands run, whatever the user's folder holds.
        write(u"data/hzpy.dll"_s, u"中zhong\r\n国guo\r\n红hong\r\n楼lou\r\n梦meng\r\n之zhi\r\n"_s.toUtf8());
        // Set before any command runs, so every run finds this data folder.
        qputenv("QUILLET_DATA_DIR", QFile::encodeName(m_dir.filePath(u"data"_s)));
    }

    // Each row must fail with status 2, one line of error and nothing on standard output.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << QStringList{u"frobnicate"_s};
        QTest::newRow("unknown option") << QStringList{u"text"_s, u"--fast"_s};
        QTest::newRow("codepage without value") << QStringList{u"text"_s, u"--codepage"_s};
        QTest::newRow("unknown codepage") << QStringList{u"text"_s, u"--codepage"_s, u"latin9"_s};
        QTest::newRow("from without value") << QStringList{u"text"_s, u"--from"_s};
        QTest::newRow("unknown input encoding") << QStringList{u"text"_s, u"--from"_s, u"latin9"_s};
        // An empty -o path is refused rather than taken as a file name.
        QTest::newRow("empty output path") << QStringList{u"text"_s, u"-o"_s, QString()};
        QTest::newRow("negative copies") << QStringList{u"clone"_s, u"-1"_s};
        QTest::newRow("negative list length") << QStringList{u"number-list"_s, u"-1"_s};
        // The bad key is caught while parsing, before the file is read, so this is status 2 rather
        // than 1.
        QTest::newRow("bad key before any file") << QStringList{u"decrypt"_s, u"--key=abc"_s, write(u"k.txt"_s, " 97 ")};
        // Reading standard input here would look like a hang.
        QTest::newRow("argument missing, file given") << QStringList{u"delete-chars"_s, write(u"chars.txt"_s, "abc")};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        const Run r = run(args);
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        // The error is exactly one line.
        QCOMPARE(r.err.count('\n'), 1);
        const QString english = test::englishIn(r.err, args);
        QVERIFY2(english.isEmpty(), r.err.constData());
    }

    // Files are converted in argument order and their results joined as they are. The first file's
    // CR LF stays, and nothing is added between files.
    void convertsFilesInOrder()
    {
        const QString gbk = write(u"a.txt"_s, "\xD6\xD0\xCE\xC4\r\n"_ba);
        const QString u16 = write(u"b.txt"_s, "\xFF\xFE\x87\x65"_ba); // 文
        Run r = run({u"text"_s, gbk, u16});
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(r.out), u"中文\r\n文"_s);
        // The GB18030 output code page writes the first file's bytes back unchanged.
        r = run({u"text"_s, u"--codepage"_s, u"GB18030"_s, gbk});
        QCOMPARE(r.out, "\xD6\xD0\xCE\xC4\r\n"_ba);
    }

    void unreadableFileExitsOneAfterTheOthers()
    {
        const QString good = write(u"good.txt"_s, "ok"_ba);
        // The missing file comes first. The readable one after it is still written, and the status
        // is 1.
        const Run r = run({u"text"_s, m_dir.filePath(u"missing.txt"_s), good});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, "ok"_ba);
        QVERIFY(r.err.contains("missing.txt"));
    }

    void standardInput()
    {
        // The UTF-8 byte-order mark on standard input is dropped, and ASCII comes out the same in
        // GB18030.
        const Run r = run({u"text"_s}, "\xEF\xBB\xBFhi"_ba, CodePage::Gb18030);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, "hi"_ba);
    }

    // The page commands: a file keeps its line ends, and a page declares the encoding it comes out in.
    void webPages_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("out");
        // Each row passes the file as the last argument, and out is compared byte for byte in the
        // row's code page.
        QTest::newRow("percent-decode") << QStringList{u"percent-decode"_s} << "q=%D6%D0%41b"_ba << int(CodePage::Utf8)
                                        << "\xE4\xB8\xAD" "Ab"_ba;
        // &nbsp; becomes a space, a tag broken across lines is still removed, and the file's LF
        // ends are kept.
        QTest::newRow("html-to-text, LF") << QStringList{u"html-to-text"_s} << "<p>a&nbsp;</p>\n<b\n>c\n<br>\n"_ba
                                          << int(CodePage::Utf8) << "a \nc\n"_ba;
        // The header uses the PageOptions defaults (margins 100, line height 150%, white
        // background, black text) and declares gb18030 because that is the output code page. Two
        // spaces become &nbsp;&nbsp; and "<" is escaped. --link adds the footer link, and every
        // line ends in CR LF.
        QTest::newRow("text-to-html in GB18030")
            << QStringList{u"text-to-html"_s, u"--title=T"_s, u"--link=i.htm"_s} << "\xE4\xB8\xAD  <\r\n"_ba
            << int(CodePage::Gb18030)
            << "<Title>T</Title><META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=gb18030'>"
               "<style fprolloverstyle>A:hover {color: red; font-weight: bold}</style> <body leftmargin=100 topmargin=100 "
               "bgcolor=#FFFFFF text=#000000 > <font face=\xCB\xCE\xCC\xE5 size= 3 > <p style=\"line-height: 150%; "
               "margin-top: 0; margin-bottom: 0\">\r\n\xD6\xD0&nbsp;&nbsp;&lt;<br>\r\n"
               "</font> <p align=center><a href=i.htm>\xB7\xB5\xBB\xD8</a></p></p></body>\r\n"_ba;
    }
    void webPages()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, file);
        QFETCH(int, codePage);
        QFETCH(QByteArray, out);
        // Appending with << puts the freshly written page.htm path after the command's own
        // arguments.
        const Run r = run(command << write(u"page.htm"_s, file), {}, CodePage(codePage));
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, out);
        // An option the command lacks, such as --colour, is a usage error.
        QVERIFY(run({u"text-to-html"_s, u"--colour=red"_s}).status == 2);
    }

    // Each command is found by its name alone and mirrors a menu item the window has: the help shows
    // that item's caption.
    void commandsMirrorMenuItems()
    {
        // Only entries with a caption that are neither separators, menus nor toolbars count as
        // menu items a command can mirror.
        QSet<QString> items, names;
        for (const app::CommandEntry &entry : app::commandTable()) {
            if (*entry.caption && !(entry.flags & (app::Separator | app::Menu | app::ToolBar)))
                items.insert(QString::fromLatin1(entry.name));
        }
        for (const app::TextCommand &c : app::textCommands()) {
            // Command names must be unique, and each must name an item found above.
            QVERIFY2(!names.contains(c.commandName()), c.name);
            names.insert(c.commandName());
            QVERIFY2(items.contains(QString::fromLatin1(c.item)), c.name);
            // A caption has no & accelerator mark and no trailing period.
            QVERIFY2(!c.caption().isEmpty() && !c.caption().contains(u'&') && !c.caption().endsWith(u'.'), c.name);
        }
        const Run help = run({u"--help"_s});
        QCOMPARE(help.status, 0);
        const QString text = QString::fromUtf8(help.out);
        // Two leading blanks, the name padded so that the caption starts at column 30.
        QVERIFY(text.contains(u"  delete-blank-lines          所有多余空行\n"_s));
        // The usage lines at the top of the help mention [--force].
        QVERIFY(text.section(u'\n', 0, 1).contains(u"[--force]"_s));
        // Long argument lists never run into their captions: every caption stands in its column,
        // after blanks, and no line is wider than a terminal.
        const QStringList lines = text.split(u'\n');
        for (const app::TextCommand &c : app::textCommands()) {
            // Entries without a name are skipped.
            if (!*c.name)
                continue;
            // The command's first help line starts with its name followed by a blank, or holds the
            // name alone. Its caption may stand on a later line when the arguments are long.
            const auto first = std::find_if(lines.begin(), lines.end(), [&](const QString &l) {
                return l.startsWith(u"  "_s + c.commandName() + u' ') || l == u"  "_s + c.commandName();
            });
            QVERIFY2(first != lines.end(), c.name);
            const auto withCaption = std::find_if(first, lines.end(), [&](const QString &l) { return l.endsWith(c.caption()); });
            // The caption starts at column 30: the line's length minus the caption's length is 30.
            QVERIFY2(withCaption != lines.end() && withCaption->size() - c.caption().size() == 30, c.name);
            // Columns 28 and 29 are blank, so at least two blanks separate the arguments from the
            // caption.
            QVERIFY2(withCaption->mid(28, 2) == u"  "_s, c.name);
        }
        // No help line is wider than 80 characters.
        for (const QString &line : text.split(u'\n'))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }

    // A command run on parts of a text, on their own threads, gives the very result of one run over
    // the whole: on the novel, on a text of Latin words, spaces and blank lines, and with parts from
    // two to one per line.
    void splitRunsMatchTheWholeRun_data()
    {
        // Only commands that can be split into paragraph parts get a row.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("args");
        for (const app::TextCommand &c : app::textCommands()) {
            if (c.split == app::ParagraphSplit::None)
                continue;
            // Argument counts follow minArgs: two numbers "3" and "2", one "2", or none.
            const QStringList args = c.minArgs == 2 ? QStringList{u"3"_s, u"2"_s} : c.minArgs == 1 ? QStringList{u"2"_s} : QStringList{};
            QTest::newRow(c.name) << c.commandName() << args;
        }
    }
    void splitRunsMatchTheWholeRun()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, args);
        const auto all = app::textCommands();
        // The name is always found, because every data row came from this same table.
        const app::TextCommand &command = *std::find_if(all.cbegin(), all.cend(), [&](const auto &c) { return c.commandName() == name; });
        // Leading and trailing blanks, ideographic spaces, space-only lines and Greek capitals
        // with Σ in several positions.
        const QString spaces = u"  Hello wOrld,  two  words  \r\n\r\n   \r\n\u3000第一行 abc  d\u3000\r\nΣΑΣ ὈΔΥΣΣΕΎΣ\r\n\r\n  \r\n  尾行  "_s;
        // The same spaces text bare, with a final CR LF, and with leading and extra trailing
        // breaks, so that splits meet every edge.
        const QString texts[] = {
            QString::fromUtf8(test::fixtureBytes(u"text/hongloumeng-ch01.utf8.txt"_s)),
            QString::fromUtf8(test::fixtureBytes(u"text/utf8_sunzi-bingfa-simplified-utf-8.txt"_s)).replace(u"\n"_s, u"\r\n"_s),
            spaces, spaces + u"\r\n"_s, u"\r\n"_s + spaces + u"\r\n\r\n"_s,
            // No line break at all: a conversion is shared out between sentences.
            QString::fromUtf8(test::fixtureBytes(u"text/hongloumeng-ch01.utf8.txt"_s)).remove(u'\r').remove(u'\n'),
        };
        for (const QString &text : texts) {
            QString error;
            // One part runs the whole text at once and is the reference for every split run.
            const std::optional<QString> whole = app::runCommand(command, text, args, &error, 1);
            QVERIFY2(whole, qPrintable(error));
            // 100000 parts is more than any of these texts has lines, so each line becomes its own
            // part.
            for (const int parts : {2, 3, 7, 100000}) {
                const std::optional<QString> split = app::runCommand(command, text, args, &error, parts);
                QVERIFY2(split, qPrintable(error));
                QCOMPARE(*split, *whole);
            }
        }
    }

    // A file is run a piece at a time, each piece decoded, run and encoded on its own (unchanged
    // lines of UTF-8 passed as bytes): joined, the pieces must give the bytes of the whole text run
    // at once, wherever the pieces are cut.
    void piecewiseRunsMatchTheWholeRun_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("from"); // -1: what the bytes suggest
        // detect, -1, lets the bytes decide; utf8 forces UTF-8 on broken bytes.
        const int detect = -1, utf8 = int(document::Encoding::Utf8);
        QTest::newRow("utf-8 novel") << test::fixtureBytes(u"text/hongloumeng-ch01.utf8.txt"_s) << detect;
        QTest::newRow("utf-8 with mark") << test::fixtureBytes(u"text/hongloumeng-ch01.utf8bom.txt"_s) << detect;
        QTest::newRow("gbk novel") << test::fixtureBytes(u"text/hongloumeng-ch01.gbk.txt"_s) << detect;
        QTest::newRow("gbk with LF") << test::fixtureBytes(u"text/gbk_sunzi-bingfa-simplified-gbk.txt"_s) << detect;
        QTest::newRow("blank lines, CR LF") << "\r\n  a b \r\n\r\n \xE3\x80\x80 \r\n\xE3\x80\x80x\xE3\x80\x80\r\n  "_ba << detect;
        QTest::newRow("blank lines, LF") << "x\n\n  \ny  \n\n"_ba << detect;
        QTest::newRow("blank lines, CR") << "x\r\r y\r \r"_ba << detect;
        QTest::newRow("mixed ends") << "a\nb\r\n\r\nc\r \r"_ba << detect;
        QTest::newRow("CR LF with a lone CR") << "a\r\nb\rc\r\n"_ba << detect;
        QTest::newRow("mark inside the text") << "a\n\xEF\xBB\xBF b\n\xEF\xBB\xBF\n"_ba << detect;
        // Cut sequences, a lone 0xFF and a stray continuation byte, read as UTF-8 regardless.
        QTest::newRow("broken utf-8 read as utf-8") << "\xE4\xB8\xAD\n\xE4\xB8\n \n\xFF x\n\xE4\n\xAD"_ba << utf8;
        QTest::newRow("broken gbk") << "\xD6\xD0\r\n\xD6\r\n  \r\n\xFF\x41\r\n"_ba << detect;
        QTest::newRow("empty") << ""_ba << detect;
        QTest::newRow("no bytes at all") << QByteArray() << detect; // a null view: memchr must not see it
        QTest::newRow("one blank line") << "   "_ba << detect;
        // Longer than the runs a line without breaks is cut into for pinyin.
        QByteArray unbroken = test::fixtureBytes(u"text/hongloumeng-ch01.utf8.txt"_s).repeated(2);
        unbroken.replace("\r", "").replace("\n", "");
        QTest::newRow("novel without line breaks") << unbroken << detect;
    }
    void piecewiseRunsMatchTheWholeRun()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, from);
        // A negative from means no forced encoding.
        const std::optional<document::Encoding> encoding = from < 0 ? std::nullopt : std::optional(document::Encoding(from));
        // The piece reading must agree with a whole-text decode on encoding, line ends and whether
        // the ends are mixed.
        const std::optional<document::PieceReading> reading = document::pieceReading(bytes, encoding);
        QVERIFY(reading);
        const document::DecodedText whole = encoding ? document::decodeTextAs(bytes, *encoding) : document::decodeText(bytes);
        QCOMPARE(reading->encoding, whole.form.encoding);
        QCOMPARE(reading->lineEnds, whole.form.lineEnds);
        QCOMPARE(reading->mixedLineEnds, whole.mixedLineEnds);
        // With mixed ends the reference is turned into CR LF. Otherwise it gets the file's own
        // ends, and the same choice is the stream's output form.
        const document::LineEnds ends = whole.mixedLineEnds ? document::LineEnds::CrLf : whole.form.lineEnds;
        for (const app::TextCommand &command : app::textCommands()) {
            if (command.split == app::ParagraphSplit::None)
                continue;
            const QStringList args = command.minArgs == 2 ? QStringList{u"3"_s, u"2"_s} : command.minArgs == 1 ? QStringList{u"2"_s} : QStringList{};
            for (const CodePage cp : {CodePage::Utf8, CodePage::Gb18030}) {
                QString error;
                // The reference is one whole run, then converted to those ends and encoded in the
                // code page under test.
                std::optional<QString> expected = app::runCommand(command, whole.text, args, &error, 1);
                QVERIFY2(expected, qPrintable(error));
                document::toLineEnds(*expected, ends);
                const QByteArray expectedBytes = document::encode(*expected, cp);
                // Piece sizes of 1, 5 and 64 bytes cut inside characters and lines. 1 << 30 is
                // larger than any input here and gives a single piece.
                for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(5), qsizetype(64), qsizetype(1) << 30}) {
                    QByteArray out;
                    const app::StreamForm form{.in = *reading, .out = ends, .codePage = cp};
                    // The sink appends each piece as it is handed over.
                    QVERIFY(app::streamCommand(command, args, bytes, form, [&](QByteArrayView piece) { out += piece; }, &error, pieceBytes));
                    // QFAIL with a message, so a failure names the command, the piece size and the
                    // code page.
                    if (out != expectedBytes)
                        QFAIL(qPrintable(u"%1, pieces of %2 bytes, %3"_s.arg(command.commandName()).arg(pieceBytes)
                                             .arg(cp == CodePage::Utf8 ? u"UTF-8"_s : u"GB18030"_s)));
                }
            }
        }
    }

    // A large result is encoded in pieces side by side; a piece boundary that falls inside a
    // surrogate pair must not split the character.
    void largeResultsEncodeWhole_data()
    {
        QTest::addColumn<QString>("codePage");
        QTest::newRow("utf-8") << u"UTF-8"_s;
        QTest::newRow("gb18030") << u"GB18030"_s;
    }
    // The leading "a" puts every U+20000 surrogate pair at an odd offset. About 300000 pairs make
    // a piece boundary inside a pair likely, while every thousandth step adds "中文" instead.
    void largeResultsEncodeWhole()
    {
        QFETCH(QString, codePage);
        QString text = u"a"_s;
        for (int i = 0; i < 300000; ++i)
            text += i % 1000 == 999 ? u"中文"_s : u"\U00020000"_s;
        text += u"\r\n甲\r\n"_s;
        const QString path = write(u"large.txt"_s, text.toUtf8());
        const Run r = run({u"text"_s, u"--codepage"_s, codePage, path});
        QCOMPARE(r.status, 0);
        // The output must equal the whole text encoded in one go.
        QVERIFY(r.out == document::encode(text, document::fileCodePage(codePage)));
    }

    // A file keeps its line ends through any command, though the commands see CR LF paragraphs.
    void filesKeepTheirLineEnds_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("out");
        // cut-first 1 drops the first character of each line. The LF ends stay, and an extra LF
        // follows.
        QTest::newRow("LF, lines cut") << QStringList{u"cut-first"_s, u"1"_s} << "ab\ncd\n"_ba << "b\nd\n\n"_ba;
        QTest::newRow("CR, blank lines") << QStringList{u"delete-blank-lines"_s} << "a\r\rb"_ba << "a\rb"_ba;
        QTest::newRow("LF, plain text") << QStringList{u"text"_s} << "a\nb"_ba << "a\nb"_ba;
        // Each line keeps its own end through the command.
        QTest::newRow("mixed ends, each line its own") << QStringList{u"upper"_s} << "a\nb\r\nc\rd"_ba << "A\nB\r\nC\rD"_ba;
        // The blank lines go with their own ends; the lines kept keep theirs.
        QTest::newRow("mixed ends, lines deleted") << QStringList{u"delete-blank-lines"_s} << "a\r\n\nb\r\r\nc\n"_ba
                                                   << "a\r\nb\rc\n"_ba;
    }
    void filesKeepTheirLineEnds()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, out);
        const Run r = run(command << write(u"ends.txt"_s, file));
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, out);
    }

    // Input the codec cannot carry back to the same bytes is never written over its file by -i.
    void inPlaceRefusesWhatItCannotWriteBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("reason");
        // The UTF-32 byte-order mark.
        QTest::newRow("UTF-32") << u"file"_s << "\xFF\xFE\x00\x00\x41\x00\x00\x00"_ba << "UTF-32"_ba;
        // The same first four bytes, with the data read as UTF-16 LE, begin with U+0000.
        QTest::newRow("UTF-16 LE starting with U+0000") << u"file"_s << "\xFF\xFE\x00\x00\x41\x00"_ba << "NUL"_ba;
        QTest::newRow("NUL bytes") << u"file"_s << "a\0b"_ba << "NUL"_ba;
        QTest::newRow("invalid bytes") << u"file"_s << "ab\x81"_ba << "U+FFFD"_ba;
        QTest::newRow("RTF") << u"file"_s << "{\\rtf1\\ansi hello\\par}"_ba << "RTF"_ba;
        // The file is resized to 2 GiB without writing any data.
        QTest::newRow("2 GB sparse file") << u"sparse"_s << "x"_ba << QByteArray("文件太大");
        QTest::newRow("folder") << u"folder"_s << QByteArray() << QByteArray("文件夹");
        // Write-only permission; skipped when running as superuser.
        QTest::newRow("unreadable") << u"unreadable"_s << "abc"_ba << QByteArray("权限");
    }
    void inPlaceRefusesWhatItCannotWriteBack()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, reason);
        QString path = m_dir.filePath(u"in.txt"_s);
        if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            write(u"in.txt"_s, bytes);
            if (kind == u"sparse")
                QVERIFY(QFile(path).resize(qint64(2) << 30));
            if (kind == u"unreadable") {
                if (::geteuid() == 0)
                    QSKIP("the superuser reads every file");
                QVERIFY(QFile(path).setPermissions(QFileDevice::WriteOwner));
            }
        }
        const QString good = write(u"good.txt"_s, "ok\n");
        // The refused file comes first and a good file after it, so both refusal and continuation
        // are seen.
        const Run r = run({u"upper"_s, u"-i"_s, path, good});
        QCOMPARE(r.status, 1);
        // One error line names the file and the reason.
        QVERIFY2(r.err.contains(QFile::encodeName(path)) && r.err.contains(reason), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);
        QCOMPARE(readAll(good), "OK\n"_ba); // the other files are still done
        // A refused file keeps its bytes, and the sparse file keeps its size.
        if (kind == u"file")
            QCOMPARE(readAll(path), bytes);
        else if (kind == u"sparse")
            QCOMPARE(QFileInfo(path).size(), qint64(2) << 30);
        // The folder is wiped and recreated, so a folder or a write-only in.txt cannot disturb the
        // next row.
        QDir(m_dir.dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.dir.path()));
    }

    // --force writes the file even with a NUL in it, and the NUL bytes survive the upper-casing.
    void forceWritesLossyInput()
    {
        const QString path = write(u"nul.txt"_s, "a\0b"_ba);
        const Run r = run({u"upper"_s, u"-i"_s, u"--force"_s, path});
        QCOMPARE(r.status, 0);
        QCOMPARE(readAll(path), "A\0B"_ba);
    }

    // -i writes each file in its own encoding and line ends; --codepage is for output elsewhere.
    void inPlaceKeepsTheForm_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("GB18030, CR") << "\xD6\xD0" "a\rb"_ba << "\xD6\xD0" "A\rB"_ba;
        QTest::newRow("UTF-16 LE, LF") << "\xFF\xFE" "a\0\n\0"_ba << "\xFF\xFE" "A\0\n\0"_ba;
        QTest::newRow("UTF-16 BE, CR LF") << "\xFE\xFF\0a\0\r\0\n"_ba << "\xFE\xFF\0A\0\r\0\n"_ba;
        QTest::newRow("UTF-8 with mark, LF") << "\xEF\xBB\xBF\xE4\xB8\xAD" "a\n"_ba << "\xEF\xBB\xBF\xE4\xB8\xAD" "A\n"_ba;
        const QByteArray big5 = test::fixtureBytes(u"text/hongloumeng-ch01.big5.txt"_s);
        QTest::newRow("Big5, CR LF") << big5 + "a\r\n" << big5 + "A\r\n";
        QTest::newRow("UTF-8, mixed") << "\xE4\xB8\x80\r\r\n\xE4\xBA\x8C" "a\r\n"_ba << "\xE4\xB8\x80\r\r\n\xE4\xBA\x8C" "A\r\n"_ba;
        // The first line ends in LF among 1000 CR LF lines, and written back it still ends in LF.
        QTest::newRow("CR LF, first line LF") << "a\n" + QByteArray("b\r\n").repeated(1000) << "A\n" + QByteArray("B\r\n").repeated(1000);
    }
    void inPlaceKeepsTheForm()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, written);
        // Both code pages give the same bytes: -i ignores --codepage.
        for (const char *cp : {"UTF-8", "GB18030"}) {
            const QString path = write(u"form.txt"_s, file);
            const Run r = run({u"upper"_s, u"-i"_s, u"--codepage"_s, QString::fromLatin1(cp), path});
            QVERIFY2(r.status == 0, r.err.constData());
            QCOMPARE(readAll(path), written);
        }
    }

    // --from reads the input in the encoding named, whatever its bytes suggest.
    void fromForcesTheEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("text");
        QTest::newRow("one Big5 character") << "\xAC\xF5"_ba << u"big5"_s << u"紅"_s;
        QTest::newRow("Shift-JIS") << QByteArray::fromHex("93fa967b8cea") << u"Shift_JIS"_s << u"日本語"_s;
        // It starts with the same two bytes as the Big5 row, yet --from GBK decodes them as GBK
        // instead.
        QTest::newRow("GBK over a guess") << "\xAC\xF5\xBC\xD3\xB9\xDA\xB2\xC4\xA4\x40\xA6\x5E"_ba << u"GBK"_s
                                          << u"\uE110加冠材\uE5E6\uE6C4"_s;
    }
    void fromForcesTheEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, from);
        QFETCH(QString, text);
        const Run r = run({u"text"_s, u"--from"_s, from, write(u"in.txt"_s, bytes)});
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(r.out), text);
        // The same through standard input.
        QCOMPARE(QString::fromUtf8(run({u"text"_s, u"--from"_s, from}, bytes).out), text);
    }

    // -i never writes "?" for a character the file's code page cannot hold.
    void inPlaceKeepsEveryCharacter()
    {
        // Even with --force, a character Big5 cannot hold stops the write: status 1, Big5 named,
        // file unchanged.
        const QByteArray big5 = test::fixtureBytes(u"text/hongloumeng-ch01.big5.txt"_s);
        const QString path = write(u"novel.txt"_s, big5);
        const Run r = run({u"t2s"_s, u"-i"_s, u"--force"_s, path});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("Big5"), r.err.constData());
        QCOMPARE(readAll(path), big5);
    }

    // RTF is what starts like RTF, whatever the name says.
    void rtfByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("out");
        // A file named "hrtf" is still read as RTF, while one named .rtf holding plain text is
        // copied as it is. trimmed drops the trailing line end.
        QTest::newRow("RTF without the name") << u"hrtf"_s << "{\\rtf1\\ansi hello}"_ba << "hello"_ba;
        QTest::newRow("plain text with the name") << u"notes.rtf"_s << "{plain} text"_ba << "{plain} text"_ba;
    }
    void rtfByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, out);
        const Run r = run({u"text"_s, write(name, file)});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.trimmed(), out);
    }

    void dashIsStandardInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("table") << QStringList{u"table"_s};
        QTest::newRow("sort") << QStringList{u"sort"_s};
        QTest::newRow("sort with an option") << QStringList{u"sort"_s, u"--desc"_s};
        QTest::newRow("upper") << QStringList{u"upper"_s};
    }
    void dashIsStandardInput()
    {
        QFETCH(QStringList, args);
        const QByteArray input = "b\tc\r\na\td\r\n"_ba;
        // "-" must give exactly what no file argument gives, and the output must not be empty.
        const Run implicit = run(args, input);
        const Run dash = run(args + QStringList{u"-"_s}, input);
        QCOMPARE(implicit.status, 0);
        QCOMPARE(dash.status, 0);
        QCOMPARE(dash.out, implicit.out);
        QVERIFY(!dash.out.isEmpty());
    }

    // Optional arguments are options; a word that could be a file is one, so a mistyped name is
    // reported missing instead of being taken for the argument (and standard input read).
    void mistypedFileIsNoArgument_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("named"); // in the one line of error
        QTest::newRow("marks") << QStringList{u"reflow-punct"_s, u"missing.txt"_s} << 1 << "missing.txt"_ba;
        QTest::newRow("options only") << QStringList{u"pinyin"_s, u"missing.txt"_s} << 1 << "missing.txt"_ba;
        QTest::newRow("width") << QStringList{u"columns-to-rows"_s, u"missing.txt"_s} << 1 << "missing.txt"_ba;
        // "notes" is taken as a missing file, not as the delimiter.
        QTest::newRow("delimiter") << QStringList{u"table"_s, u"notes"_s} << 1 << "notes"_ba;
        QTest::newRow("file after a word") << QStringList{u"reflow-punct"_s, u"missing"_s} << 1 << "missing"_ba;
        // separator-line reads no input, so the word "adir" is a bad argument: status 2.
        QTest::newRow("generator given a word") << QStringList{u"separator-line"_s, u"adir"_s} << 2 << "adir"_ba;
    }
    void mistypedFileIsNoArgument()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, named);
        // Standard input holds text, so any run that read it would write output and fail the empty
        // check.
        const Run r = run(args, "stdin\r\n"_ba);
        QCOMPARE(r.status, status);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.count('\n'), 1);
        // The name appears in Chinese quotation marks or before a full-width colon.
        QVERIFY2(r.err.contains(QByteArray("“" + named + "”")) || r.err.contains(QByteArray(named + "：")), r.err.constData());
    }

    // Each optional argument given as an option does what the word alone does where it cannot be a file.
    void optionalArgumentForms_data()
    {
        QTest::addColumn<QStringList>("option");
        QTest::addColumn<QStringList>("word");
        QTest::newRow("marks") << QStringList{u"reflow-punct"_s, u"--marks=。"_s} << QStringList{u"reflow-punct"_s, u"。"_s};
        QTest::newRow("width") << QStringList{u"columns-to-rows"_s, u"--width=3"_s} << QStringList{u"columns-to-rows"_s, u"3"_s};
        QTest::newRow("delimiter") << QStringList{u"table"_s, u"--delim=,"_s} << QStringList{u"table"_s, u","_s};
        QTest::newRow("character") << QStringList{u"separator-line"_s, u"--char=*"_s} << QStringList{u"separator-line"_s, u"*"_s};
    }
    void optionalArgumentForms()
    {
        QFETCH(QStringList, option);
        QFETCH(QStringList, word);
        const QString file = write(u"forms.txt"_s, "甲,乙。丙\r\n丁,戊\r\n"_ba);
        // separator-line generates its output and takes no file.
        const bool generator = option.first() == u"separator-line";
        const Run byOption = run(generator ? option : option + QStringList{file});
        const Run byWord = run(generator ? word : word + QStringList{file});
        QCOMPARE(byOption.status, 0);
        QCOMPARE(byOption.out, byWord.out);
        QVERIFY(!byOption.out.isEmpty());
        QVERIFY(byOption.err.isEmpty());
    }

    // A failure that depends on the file names the file, says why, and leaves the others done.
    void runFailureNamesTheFile_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("failing");
        QTest::addColumn<QByteArray>("reason");
        // The file is encrypted with 5 and decrypted with key 4.
        QTest::newRow("wrong key") << QStringList{u"decrypt"_s, u"4"_s} << files::encryptText(u"隐"_s, 5).bytes
                                   << QByteArray("密码与此文件不符");
        QTest::newRow("unreadable list") << QStringList{u"batch-replace"_s, m_dir.filePath(u"no-list.txt"_s)} << "x"_ba
                                         << QByteArray("文件不存在");
    }
    void runFailureNamesTheFile()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, failing);
        QFETCH(QByteArray, reason);
        const QString bad = write(u"bad.txt"_s, failing);
        // Encrypted with 4, so decrypt 4 opens it, showing the other file is still done.
        const QString good = write(u"good.txt"_s, files::encryptText(u"好"_s, 4).bytes);
        Run r = run(command + QStringList{bad, good});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QFile::encodeName(bad)) && r.err.contains(reason), r.err.constData());
        // With -i a failing file is left with its original bytes.
        r = run(command + QStringList{u"-i"_s, bad});
        QCOMPARE(r.status, 1);
        QCOMPARE(readAll(bad), failing);
        if (command.first() == u"decrypt") {
            r = run(command + QStringList{bad, good});
            QCOMPARE(QString::fromUtf8(r.out), u"好"_s);
        }
    }

    // -o onto something that is no regular file writes into it, and leaves it what it is.
    void outputIntoFifo()
    {
        const QString fifo = m_dir.filePath(u"fifo"_s);
        const QByteArray native = QFile::encodeName(fifo);
        // mkfifo returns 0 when the FIFO is made.
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        Run r = run({u"text"_s, u"-o"_s, fifo}, "nobody reads"_ba);
        QCOMPARE(r.status, 1); // nothing waits for a reader that never comes
        // O_NONBLOCK lets the read end open without waiting for a writer, so the next run finds a
        // reader.
        const int reader = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        r = run({u"text"_s, u"-o"_s, fifo}, "through"_ba);
        QCOMPARE(r.status, 0);
        char buf[32] = {};
        // Exactly the seven bytes of "through" arrive.
        QCOMPARE(::read(reader, buf, sizeof buf), ssize_t(7));
        ::close(reader);
        QCOMPARE(QByteArray(buf), "through"_ba);
        struct stat st{};
        // lstat shows the path is still a FIFO, not replaced by a regular file.
        QCOMPARE(::lstat(native.constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    void rtfFileThroughReader()
    {
        const Run r = run({u"text"_s, QStringLiteral(QUILLET_FIXTURES "/rtf/word_zh-cp936_uc2_striprtf-issue_11.rtf")});
        QCOMPARE(r.status, 0);
        QVERIFY(!r.out.isEmpty());
        // Output is produced, and no "\rtf" control word is left in it.
        QVERIFY(!r.out.contains("\\rtf"));
    }
};

QTEST_MAIN(TestTextCli)
#include "tst_textcli.moc"
