// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/atomicwrite.h"
#include "document/lifecyclerules.h"
#include "document/undohistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace document;


// Runs as one object, so m_dir is a single scratch folder that the atomic-write tests share and
// that is removed with the object; each test writes a file of its own name there.
class TestLifecycle : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Returns a marker instead of an empty array when the file cannot be opened, so a failed read
    // can never match an expected empty content.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

private Q_SLOTS:
    void saveAsName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sel");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("path drops extension") << u"/n/a.b.txt"_s << QString() << QString() << u"/n/a.b"_s;
        // A path decides alone: without a dot it proposes nothing, even though a selection and a
        // text are given.
        QTest::newRow("path without dot proposes nothing") << u"/n/readme"_s << u"x"_s << u"y"_s << QString();
        QTest::newRow("short selection") << QString() << u"第一回"_s << u"abc"_s << u"第一回.txt"_s;
        // Twenty characters is already too many for a selection, so the name comes from the text
        // instead.
        QTest::newRow("20-char selection falls to text") << QString() << QString(20, u'x') << u"Hi"_s << u"Hi.txt"_s;
        // Leading CR LF pairs are skipped and the name ends at the next break, so World is left
        // out.
        QTest::newRow("first non-empty line") << QString() << QString() << u"\r\n\r\nHello\r\nWorld"_s << u"Hello.txt"_s;
        QTest::newRow("only breaks") << QString() << QString() << u"\r\n\r\n"_s << QString();
    }
    void saveAsName()
    {
        QFETCH(QString, path);
        QFETCH(QString, sel);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(proposedSaveAsName(path, sel, text), expected);
    }

    void captionsAndTypes()
    {
        QCOMPARE(documentCaption(u"/home/u/notes/a.txt"_s), u"a.txt->/home/u/notes/ [墨舟笔记(Quillet)2012]"_s);
        QVERIFY(isRtfPath(u"/a/B.Rtf"_s));
        QVERIFY(!isRtfPath(u"/a/notes.rtf.txt"_s));
        // With a path, the name is the path without its extension, an underscore and one less than
        // the number passed: 7 gives a_6.
        QCOMPARE(proposedSelectionName(u"/n/a.txt"_s, 7, u"sel"_s), u"/n/a_6"_s);
        // Without a path, leading spaces go and the selection is cut to ten characters, dropping
        // the last two.
        QCOMPARE(proposedSelectionName(QString(), 0, u"  一二三四五六七八九十十一"_s), u"一二三四五六七八九十"_s);
    }

    // The rows map errno values to the program's own message numbers; the test checks the mapping
    // and that each number has some message, not its wording.
    void saveErrors_data()
    {
        QTest::addColumn<int>("err");
        QTest::addColumn<bool>("readOnlyTarget");
        QTest::addColumn<int>("number");
        QTest::newRow("missing folder") << ENOENT << false << 52;
        QTest::newRow("io") << EIO << false << 57;
        QTest::newRow("disk full") << ENOSPC << false << 61;
        QTest::newRow("read-only fs") << EROFS << false << 70;
        QTest::newRow("protected folder") << EACCES << false << 70;
        // EACCES splits on whether the target itself is read-only: a protected folder shares the
        // read-only file system's number, while a read-only file has its own.
        QTest::newRow("read-only file") << EACCES << true << 75;
        QTest::newRow("unknown still reported") << EXDEV << false << 57;
    }
    void saveErrors()
    {
        QFETCH(int, err);
        QFETCH(bool, readOnlyTarget);
        QFETCH(int, number);
        QCOMPARE(saveErrorNumber(err, readOnlyTarget), number);
        QVERIFY(!saveErrorMessage(number).isEmpty());
    }

    void atomicWriteReplacesWholly()
    {
        const QString path = m_dir.filePath(u"a.txt"_s);
        QCOMPARE(atomicWrite(path, "first version"), 0);
        ::chmod(QFile::encodeName(path).constData(), 0640);
        // atomicWrite returns 0 on success; the shorter second text must leave no tail of the
        // first, and the 0640 mode set between the writes must survive.
        QCOMPARE(atomicWrite(path, "second"), 0);
        QCOMPARE(readAll(path), "second"_ba);
        struct stat st{};
        ::stat(QFile::encodeName(path).constData(), &st);
        QCOMPARE(int(st.st_mode & 0777), 0640);
        // Test functions run in declaration order, so ro.txt from the next test does not exist yet
        // and a.txt must be the only file.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), 1); // no temporary left behind
    }

    void atomicWriteFailuresKeepTarget()
    {
        const QString path = m_dir.filePath(u"ro.txt"_s);
        QCOMPARE(atomicWrite(path, "keep me"), 0);
        ::chmod(QFile::encodeName(path).constData(), 0444);
        // With the file set to 0444 the write must return EACCES and the old contents must still
        // be there.
        QCOMPARE(atomicWrite(path, "lost"), EACCES);
        QCOMPARE(readAll(path), "keep me"_ba);
    }

    void atomicWriteErrors()
    {
        QCOMPARE(atomicWrite(m_dir.filePath(u"no/such/dir.txt"_s), "x"), ENOENT);
        QCOMPARE(atomicWrite(m_dir.path(), "x"), EISDIR);
    }

    // Undo and redo restore exactly the neighbouring text, and put the caret where a user expects.
    void undoRedo_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<UndoStep>("step");
        QTest::addColumn<int>("undoStart");
        QTest::addColumn<int>("undoLength");
        QTest::addColumn<int>("redoStart");
        QTest::addColumn<int>("redoLength");
        // Edits are written as position, removed text, inserted text; one typed character leaves
        // the caret after it on redo and before it on undo, with nothing selected.
        QTest::newRow("typed character") << u"a"_s << UndoStep{{{1, QString(), u"b"_s}}} << 1 << 0 << 2 << 0;
        // A paste of five is selected on redo, from 1 for 5.
        QTest::newRow("paste of five") << u"xy"_s << UndoStep{{{1, QString(), u"12345"_s}}} << 1 << 0 << 1 << 5;
        QTest::newRow("paragraph break") << u"ab"_s << UndoStep{{{1, QString(), u"\r\n"_s}}} << 1 << 0 << 3 << 0;
        // A restored CR LF leaves the caret after it at 3, not selected, while the restored word
        // in the next row is selected from 3 for 4.
        QTest::newRow("deleted break not selected") << u"a\r\nb"_s << UndoStep{{{1, u"\r\n"_s, QString()}}} << 3 << 0 << 1 << 0;
        QTest::newRow("deleted word selected") << u"one two"_s << UndoStep{{{3, u" two"_s, QString()}}} << 3 << 4 << 3 << 0;
        QTest::newRow("overtype keeps length") << u"abc"_s << UndoStep{{{1, u"b"_s, u"X"_s}}} << 2 << 0 << 2 << 0;
        // The eight restored characters (three, CR LF, three) are selected on undo; redo puts the
        // caret after the one new character.
        QTest::newRow("whole text replaced") << u"老文本\r\n第二行"_s
                                             << UndoStep{{{0, u"老文本\r\n第二行"_s, u"新"_s}}} << 0 << 8 << 1 << 0;
        // With two edits, undo puts the caret after the first restored character and redo after
        // the last inserted one.
        QTest::newRow("two edits in one write")
            << u"甲乙丙"_s << UndoStep{{{0, u"甲"_s, u"A"_s}, {2, u"丙"_s, u"C"_s}}} << 1 << 0 << 3 << 0;
    }
    void undoRedo()
    {
        QFETCH(QString, before);
        QFETCH(UndoStep, step);
        QFETCH(int, undoStart);
        QFETCH(int, undoLength);
        QFETCH(int, redoStart);
        QFETCH(int, redoLength);
        UndoHistory h;
        h.reset();
        const QString after = applied(before, step);
        h.record(step);
        const auto u = h.takeUndo();
        QVERIFY(u);
        QCOMPARE(applied(after, inverted(*u)), before);
        const Placement pu = placementAfterUndo(*u);
        QCOMPARE(pu.selStart, undoStart);
        QCOMPARE(pu.selLength, undoLength);
        const auto r = h.takeRedo();
        QVERIFY(r);
        QCOMPARE(applied(before, *r), after);
        const Placement pr = placementAfterRedo(*r);
        QCOMPARE(pr.selStart, redoStart);
        QCOMPARE(pr.selLength, redoLength);
    }

    void newChangeEmptiesRedo()
    {
        UndoHistory h;
        h.record({{{0, QString(), u"a"_s}}});
        h.record({{{1, QString(), u"b"_s}}});
        QVERIFY(h.takeUndo());
        QVERIFY(h.canRedo());
        // Recording after an undo empties redo; the undone b step is gone, leaving a and c, hence
        // a count of two.
        h.record({{{1, QString(), u"c"_s}}});
        QVERIFY(!h.canRedo());
        QCOMPARE(h.undoCount(), 2);
        h.reset();
        QVERIFY(!h.canUndo());
    }
};

QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
