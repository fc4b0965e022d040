// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/fileops.h"
#include "files/listing.h"
#include "files/patterns.h"

#include "tempfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Checks the file helpers on real files in temporary folders: wildcard matching and filtering,
// folder listing, merging, splitting and batch renames.
class TestFileOps : public QObject
{
    Q_OBJECT
    test::TempFiles m_dir;

    // Writes into the shared temporary folder m_dir and returns the path of the written file.
    QString write(const QString &name, const QByteArray &bytes) { return m_dir.write(name, bytes); }
    // Returns <missing> for a file that cannot be opened, so a compare shows an absent file
    // instead of matching empty content.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private Q_SLOTS:
    void wildcard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("letter case ignored") << u"第一回.TXT"_s << u"*.txt"_s << true;
        // *.* also matches a name without any dot.
        QTest::newRow("star dot star takes names without a dot") << u"README"_s << u"*.*"_s << true;
        QTest::newRow("extension must end the name") << u"a.txt.bak"_s << u"*.txt"_s << false;
        QTest::newRow("question mark is one character") << u"a12.txt"_s << u"a?.txt"_s << false;
        // ? matches one whole character, so a surrogate pair counts as one.
        QTest::newRow("question mark takes a surrogate pair") << u"𠀀.txt"_s << u"?.txt"_s << true;
        QTest::newRow("brackets are literal") << u"[1].txt"_s << u"[1].txt"_s << true;
        QTest::newRow("bracket is no class") << u"1.txt"_s << u"[1].txt"_s << false;
        QTest::newRow("stars backtrack") << u"aXbXaXb.lrc"_s << u"*a*b.lrc"_s << true;
        // 200 letters against many stars that can never match must still finish and return false.
        QTest::newRow("stars that cannot match") << QString(200, u'a') << u"*a*a*a*a*a*b"_s << false;
    }
    void wildcard()
    {
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(files::wildcardMatch(name, pattern), matches);
    }

    void filterKeepsListOrder()
    {
        QStringList names{u"b.TXT"_s, u"a.rtf"_s, u"c.log"_s, u"A.txt"_s};
        // Sorting ignores letter case, so a.rtf and A.txt come before b.TXT.
        files::sortNames(names);
        QCOMPARE(names, (QStringList{u"a.rtf"_s, u"A.txt"_s, u"b.TXT"_s, u"c.log"_s}));
        // Patterns are separated by semicolons, trimmed and matched case-insensitively, empty ones
        // are dropped, and the matches keep the list order.
        QCOMPARE(files::filterNames(names, u" *.txt ; ;*.RTF"_s), (QStringList{u"a.rtf"_s, u"A.txt"_s, u"b.TXT"_s}));
        // A filter holding only blanks and semicolons keeps every name.
        QCOMPARE(files::filterNames(names, u" ; "_s), names);
    }

    void listingLeavesOutHiddenFiles()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(u"子目录"_s);
        for (const QString &name : {u".hidden.txt"_s, u"b.txt"_s, u"A.txt"_s}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // A FIFO named like a text file must not be listed among the files.
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(u"pipe.txt"_s)).constData(), 0600) == 0);
        const files::FolderListing l = files::listFolder(dir.path());
        QVERIFY(l.readable);
        // Only A.txt and b.txt remain: the dot file and the pipe are left out and the subfolder
        // goes to folders.
        QCOMPARE(l.files, (QStringList{u"A.txt"_s, u"b.txt"_s}));
        QCOMPARE(l.folders, QStringList{u"子目录"_s});
        QVERIFY(!files::listFolder(dir.filePath(u"gone"_s)).readable);
    }

    void mergeProgress_data()
    {
        QTest::addColumn<int>("i");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("percent");
        QTest::newRow("first file") << 0 << 3 << 0;
        // The percent is i / n * 100 rounded to nearest: 1/3 gives 33.3, so 33; 2/3 gives 66.7, so
        // 67.
        QTest::newRow("a third") << 1 << 3 << 33;
        QTest::newRow("two thirds") << 2 << 3 << 67;
        // Exact halves round to even: 1/8 is 12.5, so 12, and 3/8 is 37.5, so 38.
        QTest::newRow("tie rounds down to even") << 1 << 8 << 12;
        QTest::newRow("tie rounds up to even") << 3 << 8 << 38;
    }
    void mergeProgress()
    {
        QFETCH(int, i);
        QFETCH(int, n);
        QFETCH(int, percent);
        QCOMPARE(files::mergeProgressPercent(i, n), percent);
    }

    void mergeJoinsBytesAtomically()
    {
        QTemporaryDir dir;
        auto put = [&](const QString &name, const QByteArray &b) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(b);
        };
        put(u"1.txt"_s, "abc");
        put(u"2.txt"_s, "");
        put(u"3.txt"_s, "\xD6\xD0\xCE\xC4\r\n");
        // The target starts with 100 bytes, so a 9-byte merge that left old bytes at the end would
        // show.
        const QString target = write(u"merged.txt"_s, QByteArray(100, 'x'));
        const QStringList names{u"1.txt"_s, u"2.txt"_s, u"3.txt"_s};
        QList<qsizetype> seen;
        // The callback receives each source index in order, including that of the empty file.
        files::MergeOutcome out = files::mergeFiles(dir.path(), names, target, [&](qsizetype i) { seen.append(i); });
        QCOMPARE(out.error, 0);
        QCOMPARE(out.size, 9);
        // Bytes are joined raw, the GBK bytes and CRLF of 3.txt kept as they are and no separator
        // added.
        QCOMPARE(read(target), QByteArray("abc\xD6\xD0\xCE\xC4\r\n"));
        QCOMPARE(seen, (QList<qsizetype>{0, 1, 2}));

        // A source that vanished stops the merge and leaves the target as it was.
        out = files::mergeFiles(dir.path(), {u"1.txt"_s, u"gone.txt"_s}, target);
        // The errno of the missing source comes back with the name that caused it.
        QCOMPARE(out.error, ENOENT);
        QCOMPARE(out.failedName, u"gone.txt"_s);
        QCOMPARE(read(target), QByteArray("abc\xD6\xD0\xCE\xC4\r\n"));
    }

    void targetAmongSources()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(u"a b.txt"_s);
        QFile f(a);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QStringList names{u"a b.txt"_s};
        // A path with a dot segment still resolves to the listed file.
        QVERIFY(files::isAmongFiles(dir.path() + u"/./a b.txt"_s, dir.path(), names));
        QVERIFY(QFile::link(a, m_dir.filePath(u"link.txt"_s)));
        // A symbolic link in another folder is recognised as the same file.
        QVERIFY(files::isAmongFiles(m_dir.filePath(u"link.txt"_s), dir.path(), names));
        QVERIFY(::link(QFile::encodeName(a).constData(), QFile::encodeName(m_dir.filePath(u"hard.txt"_s)).constData()) == 0);
        // A hard link has a path of its own, and it still counts as the source.
        QVERIFY(files::isAmongFiles(m_dir.filePath(u"hard.txt"_s), dir.path(), names));
        QVERIFY(!files::isAmongFiles(m_dir.filePath(u"new.txt"_s), dir.path(), names));
    }

    void splitPieces()
    {
        QStringList lines;
        for (int i = 1; i <= 25; ++i)
            lines.append(u"第%1行"_s.arg(i));
        // The extension is stripped and the file's own folder kept; the second folder is not used
        // when a path is given.
        const QString base = files::splitBase(u"/书/novel.txt"_s, u"/elsewhere"_s);
        QCOMPARE(base, u"/书/novel"_s);
        // 25 lines at 10 per piece give pieces of 10, 10 and 5 lines, named base plus 1, 2 or 3
        // and .txt.
        const QList<files::SplitPiece> pieces = files::splitLines(lines, 10, base);
        QCOMPARE(pieces.size(), 3);
        QCOMPARE(pieces[2].path, u"/书/novel3.txt"_s);
        // Ten lines each end in CRLF and one more CRLF closes the piece, giving 11.
        QCOMPARE(pieces[0].text.count(u"\r\n"_s), 11);
        QVERIFY(pieces[0].text.startsWith(u"第1行\r\n"_s));
        QCOMPARE(pieces[2].text, lines.mid(20).join(u"\r\n"_s) + u"\r\n\r\n"_s);
        // A limit not below the line count, or a limit of zero, gives no pieces.
        QVERIFY(files::splitLines(lines, 25, base).isEmpty());
        QVERIFY(files::splitLines(lines, 0, base).isEmpty());
    }

    void splitBase_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        // Without a path the base is the given folder with a trailing slash.
        QTest::newRow("untitled goes to the folder") << QString() << u"/d/"_s;
        QTest::newRow("long extension") << u"/d/a.html"_s << u"/d/a"_s;
        // A dot in a folder name is no extension.
        QTest::newRow("no extension") << u"/d/a.b/notes"_s << u"/d/a.b/notes"_s;
        // A name that starts with a dot keeps it.
        QTest::newRow("dot file") << u"/d/.plan"_s << u"/d/.plan"_s;
    }
    void splitBase()
    {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QCOMPARE(files::splitBase(path, u"/d"_s), base);
    }

    void renamePlans_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QStringList>("expected");
        // Twelve names, 章0.txt to 章11.txt, for the numbering rows.
        const QStringList twelve = [] {
            QStringList l;
            for (int i = 0; i < 12; ++i)
                l.append(u"章%1.txt"_s.arg(i));
            return l;
        }();
        // Everything after the first dot is replaced; a name without a dot gets the new extension
        // appended.
        QTest::newRow("extension cut after the first dot")
            << QStringList{u"report.old.txt"_s, u"README"_s} << u"ext"_s << u"TXT"_s << QString()
            << QStringList{u"report.TXT"_s, u"README.TXT"_s};
        QTest::newRow("prefix digits of twelve") << twelve << u"num"_s << u"file"_s << u".txt"_s
                                                 << QStringList{u"file00.txt"_s, u"file11.txt"_s};
        // Ten names still need two digits, since the count 10 has two, so the numbering runs 00 to
        // 09.
        QTest::newRow("prefix of ten needs two digits") << twelve.mid(0, 10) << u"num"_s << u"第"_s << QString()
                                                        << QStringList{u"第00"_s, u"第09"_s};
        QTest::newRow("remove a character") << QStringList{u"我的书的.txt"_s} << u"sub"_s << u"的"_s << QString()
                                            << QStringList{u"我书.txt"_s};
        QTest::newRow("name may become only its extension") << QStringList{u"a.txt"_s} << u"sub"_s << u"a"_s << QString()
                                                           << QStringList{u".txt"_s};
        // Every match is replaced whatever its letter case, so both a and A become b.
        QTest::newRow("letter case ignored") << QStringList{u"aA.TXT"_s} << u"sub"_s << u"a"_s << u"b"_s
                                             << QStringList{u"bb.TXT"_s};
        QTest::newRow("empty find changes nothing") << QStringList{u"a.txt"_s} << u"sub"_s << QString() << u"x"_s
                                                    << QStringList{u"a.txt"_s};
    }
    void renamePlans()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, kind);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QStringList, expected);
        const QList<files::Rename> plan = kind == u"ext"   ? files::planExtensionRename(entries, a)
                                          : kind == u"num" ? files::planNumberedRename(entries, a, b)
                                                           : files::planSubstitution(entries, a, b);
        // A plan keeps one entry per name, in order; only the first and last targets are checked.
        QCOMPARE(plan.size(), entries.size());
        QCOMPARE(plan.first().to, expected.first());
        QCOMPARE(plan.last().to, expected.last());
    }

    void renamesNeverReplace()
    {
        QTemporaryDir dir;
        auto put = [&](const QString &name, const QByteArray &b) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(b);
        };
        put(u"a.txt"_s, "A");
        put(u"b.txt"_s, "B");
        put(u"c.txt"_s, "C");
        put(u"taken.txt"_s, "keep me");
        // a is renamed, b keeps its name and is skipped, c's target taken.txt exists so the batch
        // stops at index 2, and taken.txt is never moved.
        const QList<files::Rename> plan{{u"a.txt"_s, u"a 1.txt"_s},
                                        {u"b.txt"_s, u"b.txt"_s},
                                        {u"c.txt"_s, u"taken.txt"_s},
                                        {u"taken.txt"_s, u"z.txt"_s}};
        const files::RenameOutcome out = files::applyRenames(dir.path(), plan);
        QCOMPARE(out.renamed, 1);
        QCOMPARE(out.skipped, 1);
        QCOMPARE(out.failedAt, 2);
        QVERIFY(out.targetExisted);
        QCOMPARE(read(dir.filePath(u"a 1.txt"_s)), QByteArray("A"));
        QCOMPARE(read(dir.filePath(u"taken.txt"_s)), QByteArray("keep me"));
        QCOMPARE(read(dir.filePath(u"c.txt"_s)), QByteArray("C"));

        // A dangling link holds its name as well as a file does.
        QVERIFY(QFile::link(dir.filePath(u"nowhere"_s), dir.filePath(u"dangling.txt"_s)));
        // moveFile returns the errno value, EEXIST here, because the link's name is taken even
        // though it points nowhere.
        QCOMPARE(files::moveFile(dir.filePath(u"c.txt"_s), dir.filePath(u"dangling.txt"_s)), EEXIST);
        // Nothing is written through the link, so its target stays absent.
        QVERIFY(!QFile::exists(dir.filePath(u"nowhere"_s)));
    }

    void invalidNameStopsBatch_data()
    {
        QTest::addColumn<QString>("to");
        QTest::newRow("slash") << u"sub/a.txt"_s;
        QTest::newRow("wildcard from a pattern") << u"file0.*"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("dot dot") << u".."_s;
    }
    void invalidNameStopsBatch()
    {
        QFETCH(QString, to);
        QTemporaryDir dir;
        QFile f(dir.filePath(u"a.txt"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // A slash, a wildcard, an empty name or .. as the target stops the batch at its first
        // entry, and a.txt keeps its name.
        const files::RenameOutcome out = files::applyRenames(dir.path(), {{u"a.txt"_s, to}});
        QCOMPARE(out.failedAt, 0);
        QVERIFY(QFile::exists(dir.filePath(u"a.txt"_s)));
    }

    void rtfNames()
    {
        // Only names ending in rtf in either case are planned; c.txt is left out, and the dotless
        // name rtf becomes TXT.
        const QList<files::Rename> plan = files::planRtfToText({u"a.rtf"_s, u"b.RTF"_s, u"c.txt"_s, u"rtf"_s});
        QCOMPARE(plan.size(), 3);
        QCOMPARE(plan[0].to, u"a.TXT"_s);
        QCOMPARE(plan[1].to, u"b.TXT"_s);
        QCOMPARE(plan[2].to, u"TXT"_s);
    }
};

QTEST_GUILESS_MAIN(TestFileOps)
#include "tst_fileops.moc"
