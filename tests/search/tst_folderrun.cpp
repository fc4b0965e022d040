// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/folderrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFolderRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Patterns are separated by ';' with spaces around them and match letter case ignored. Paths
    // come back in name order, case ignored, with ASCII names before "第一回.txt". "*.*" also takes
    // "readme", which has no dot.
    void listFolderFiles_data()
    {
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one pattern, letter case ignored, hidden files left out")
            << u"*.txt"_s << QStringList{u"A.txt"_s, u"a.txt"_s, u"B.TXT"_s, u"第一回.txt"_s};
        QTest::newRow("several patterns") << u"*.rtf; *.log"_s << QStringList{u"c.rtf"_s, u"d.log"_s};
        QTest::newRow("star dot star is every file")
            << u"*.*"_s << QStringList{u"A.txt"_s, u"a.txt"_s, u"B.TXT"_s, u"c.rtf"_s, u"d.log"_s, u"readme"_s, u"第一回.txt"_s};
    }
    void listFolderFiles()
    {
        QFETCH(QString, patterns);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        // A folder whose name matches "*.txt"; it must not be listed, because only files are.
        QDir(dir.path()).mkdir(u"sub.txt"_s);
        // ".notes.txt" matches the pattern but is hidden, so no row expects it.
        for (const QString &name : {u"A.txt"_s, u"B.TXT"_s, u"c.rtf"_s, u"a.txt"_s, u"d.log"_s, u"readme"_s, u".notes.txt"_s, u"第一回.txt"_s}) {
            QFile f(dir.filePath(name));
            // Opening for writing creates an empty file. QFile closes it when it leaves scope.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList paths;
        for (const QString &name : expected)
            paths << dir.filePath(name);
        QCOMPARE(search::listFolderFiles(dir.path(), patterns), paths);
    }

    // runEnd decides what happens after one document of a folder run. The document is saved only
    // if replacements were made and it is in the file list. nextFile is the entry after it, or
    // empty. userEnded is set when whole folder is off but files are still left.
    void runEnd_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("wholeFolder");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("userEnded");
        QTest::newRow("changed file, more follow") << u"/d/b.txt"_s << true << true << true << u"/d/c.txt"_s << false;
        QTest::newRow("unchanged file is not written") << u"/d/a.txt"_s << true << false << false << u"/d/b.txt"_s << false;
        // These paths do not exist on disk, so "/d/x/../a.txt" can only be matched to "/d/a.txt"
        // by its path text.
        QTest::newRow("same file through another spelling") << u"/d/x/../a.txt"_s << true << true << true << u"/d/b.txt"_s << false;
        QTest::newRow("last file ends the run") << u"/d/c.txt"_s << true << true << true << QString() << false;
        QTest::newRow("whole folder off with files following") << u"/d/a.txt"_s << false << true << true << QString() << true;
        QTest::newRow("whole folder off on the last file") << u"/d/c.txt"_s << false << false << false << QString() << false;
        // The document is not in the list, so it is neither written nor used to pick a next file.
        QTest::newRow("document from elsewhere is never written") << u"/e/a.txt"_s << true << true << false << QString() << false;
        QTest::newRow("untitled document") << QString() << true << true << false << QString() << false;
    }
    void runEnd()
    {
        QFETCH(QString, document);
        QFETCH(bool, wholeFolder);
        QFETCH(bool, replaced);
        QFETCH(bool, save);
        QFETCH(QString, next);
        QFETCH(bool, userEnded);
        const QStringList files{u"/d/a.txt"_s, u"/d/b.txt"_s, u"/d/c.txt"_s};
        const search::RunEnd end = search::runEnd(files, document, wholeFolder, replaced);
        QCOMPARE(end.saveDocument, save);
        QCOMPARE(end.nextFile, next);
        QCOMPARE(end.userEnded, userEnded);
    }
};

QTEST_GUILESS_MAIN(TestFolderRun)
#include "tst_folderrun.moc"
