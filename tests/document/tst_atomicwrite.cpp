// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/atomicwrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using document::atomicWrite;

namespace {

// Turns a QString path into the local 8-bit file name bytes that the POSIX calls below take.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// When a file cannot be read, a marker is returned that no expected content matches, so the
// comparison fails instead of matching an empty result.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Stops the test run if a fixture cannot be written, since every check after it would be
// meaningless.
void make(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// lstat reports a symbolic link itself rather than its target; the struct is zeroed first, so a
// failed call gives all-zero fields.
struct stat statOf(const QString &path)
{
    struct stat st{};
    ::lstat(native(path).constData(), &st);
    return st;
}

// Sets both access and modification time one hour back, so the file counts as old; temporaries
// left with the current time are treated as fresh and kept.
void makeOld(const QString &path)
{
    const struct timeval old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ::utimes(native(path).constData(), old);
}

} // namespace

class TestAtomicWrite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Saving writes the text and leaves the target what it was: the links that lead to it, its other
    // names, its owner, a FIFO.
    void targetKeepsWhatItIs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("chain of links") << u"chain"_s;
        QTest::newRow("chain of relative links") << u"relative chain"_s;
        QTest::newRow("hard links") << u"hard links"_s;
        QTest::newRow("another user's file") << u"other owner"_s;
        // A FIFO with no process reading from it.
        QTest::newRow("FIFO without a reader") << u"fifo"_s;
    }
    void targetKeepsWhatItIs()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
        const QString file = dir.filePath(u"sub/file.txt"_s), mid = dir.filePath(u"mid"_s), top = dir.filePath(u"top"_s);
        QString written = file;
        if (kind == u"fifo") {
            QCOMPARE(::mkfifo(native(file).constData(), 0600), 0);
            // A write-only open of a FIFO with no reader fails at once with ENXIO when it does not
            // block, and the save returns that error instead of hanging; the FIFO is not replaced
            // by a regular file.
            QCOMPARE(atomicWrite(file, "new"), ENXIO); // no reader: refused at once, not waited for
            QVERIFY(S_ISFIFO(statOf(file).st_mode));
            return;
        }
        make(file, "old");
        if (kind == u"chain") {
            // Absolute chain: top points to mid, which points to the file; the save goes through
            // top.
            QCOMPARE(::symlink(native(file).constData(), native(mid).constData()), 0);
            QCOMPARE(::symlink(native(mid).constData(), native(top).constData()), 0);
            written = top;
        } else if (kind == u"relative chain") {
            // Relative targets are resolved from each link's own folder, so mid reaches
            // sub/file.txt and top reaches mid.
            QCOMPARE(::symlink("sub/file.txt", native(mid).constData()), 0);
            QCOMPARE(::symlink("mid", native(top).constData()), 0);
            written = top;
        } else if (kind == u"hard links") {
            QCOMPARE(::link(native(file).constData(), native(mid).constData()), 0);
        } else if (kind == u"other owner") {
            if (::geteuid() != 0)
                QSKIP("only the superuser saves another user's file");
            // Gives the file a uid and gid other than the caller's, so the checks after the save
            // show that ownership is kept.
            QCOMPARE(::chown(native(file).constData(), 65534, 65534), 0);
        }
        // Taken with lstat on the real file, so the owner, group and mode checked after the save
        // are the file's own.
        const struct stat before = statOf(file);
        QCOMPARE(atomicWrite(written, "new"), 0);
        QCOMPARE(readAll(file), "new"_ba);
        const struct stat after = statOf(file);
        QVERIFY(S_ISREG(after.st_mode));
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
        // The links are still links and were not replaced by copies of the file.
        if (kind.contains(u"chain")) {
            QVERIFY(S_ISLNK(statOf(mid).st_mode));
            QVERIFY(S_ISLNK(statOf(top).st_mode));
        }
        if (kind == u"hard links") {
            QCOMPARE(readAll(mid), "new"_ba);
            // The same inode shows that the file stayed in place rather than being swapped for a
            // new one, so its second name mid reads the new text as well.
            QCOMPARE(after.st_ino, before.st_ino);
        }
        // Nothing is left beside the file.
        QCOMPARE(QDir(dir.filePath(u"sub"_s)).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{u"file.txt"_s});
    }

    // A killed save leaves its temporary; the next save of that file removes it, but not a temporary
    // another save may still be writing, nor another file's, nor a file that only looks like one.
    void staleTemporariesRemoved()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"a.txt"_s);
        make(file, "old");
        // A stale temporary is the file's name, .quillet- and six letters or digits, old, and not
        // locked.
        const QStringList stale{u"a.txt.quillet-AbC123"_s};
        // Kept: one too fresh, one belonging to b.txt, one with seven characters after the dash,
        // one with an underscore, and one locked below.
        const QStringList kept{u"a.txt.quillet-Fresh1"_s, u"b.txt.quillet-Old123"_s, u"a.txt.quillet-Old1234"_s,
                               u"a.txt.quillet-Old_12"_s, u"a.txt.quillet-Held12"_s};
        for (const QString &name : stale + kept) {
            make(dir.filePath(name), "partial");
            if (!name.contains(u"Fresh"))
                makeOld(dir.filePath(name));
        }
        // A save still writing holds its temporary, however long it takes.
        const int held = ::open(native(dir.filePath(u"a.txt.quillet-Held12"_s)).constData(), O_RDONLY);
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);
        QCOMPARE(atomicWrite(file, "new"), 0);
        ::close(held);
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        QStringList expected = kept + QStringList{u"a.txt"_s};
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
    }

    // Start-up removes what killed saves left in a folder, of any file, and nothing else.
    void staleTemporariesRemovedFromFolder()
    {
        QTemporaryDir dir;
        // Stale temporaries of any file, a non-ASCII name among them, are found by the last
        // .quillet- suffix alone.
        const QStringList stale{u"a.txt.quillet-AbC123"_s, u"长名字.quillet-X1y2Z3"_s, u"b.quillet-x.quillet-AAAAAA"_s};
        // Kept: a fresh one, one with no name before the suffix, one with only five characters
        // after the dash, and an ordinary file.
        const QStringList kept{u"a.txt.quillet-Fresh1"_s, u".quillet-AbC123"_s, u"c.txt.quillet-AbC12"_s, u"notes.txt"_s};
        for (const QString &name : stale + kept) {
            make(dir.filePath(name), "partial");
            if (!name.contains(u"Fresh"))
                makeOld(dir.filePath(name));
        }
        document::removeStaleTemporariesIn(dir.path());
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QStringList expected = kept;
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
    }

    // Names up to the longest a folder holds save, in any script: the temporary's name is cut to fit.
    void longNamesSave_data()
    {
        QTest::addColumn<QString>("name");
        // 237 + 4 = 241 and 251 + 4 = 255 bytes; each Chinese character takes three bytes in
        // UTF-8, so 85 of them make 255.
        QTest::newRow("241 bytes") << QString(237, u'n') + u".txt"_s;
        QTest::newRow("255 bytes") << QString(251, u'n') + u".txt"_s;
        QTest::newRow("255 bytes of Chinese") << u"长"_s.repeated(85);
        QTest::newRow("254 bytes, cut inside a character") << u"x"_s + u"长"_s.repeated(84);
    }
    void longNamesSave()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        // The first save creates the file and the second replaces it, so both the new-file and the
        // existing-file path meet the length limit.
        QCOMPARE(atomicWrite(file, "first"), 0);
        QCOMPARE(atomicWrite(file, "second"), 0);
        QCOMPARE(readAll(file), "second"_ba);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
        // A name longer than the folder allows is refused with ENAMETOOLONG rather than cut.
        QCOMPARE(atomicWrite(dir.filePath(name + u"x"_s.repeated(256)), "x"), ENAMETOOLONG);
    }

    void linkLoopRefused()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(u"a"_s), b = dir.filePath(u"b"_s);
        // a and b point at each other, so resolving either never reaches a file.
        QCOMPARE(::symlink(native(b).constData(), native(a).constData()), 0);
        QCOMPARE(::symlink(native(a).constData(), native(b).constData()), 0);
        // The save gives up with ELOOP, and a is still a link, not turned into a file.
        QCOMPARE(atomicWrite(a, "x"), ELOOP);
        QVERIFY(S_ISLNK(statOf(a).st_mode));
    }
};

// Only files are touched, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestAtomicWrite)
#include "tst_atomicwrite.moc"
