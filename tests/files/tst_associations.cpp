// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/associations.h"
#include "tempfiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using test::bytesOf;
using test::writeFile;

namespace {

// Builds the association every test registers: the extension under test, its description from
// files::typeDescription, and a fixed program path and icon name.
files::Association association(const QString &extension)
{
    files::Association a;
    a.extension = extension;
    a.description = files::typeDescription(extension);
    a.program = u"/usr/bin/quillet"_s;
    a.icon = u"quillet"_s;
    return a;
}

} // namespace

class TestAssociations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A type no MIME type knows gets one of its own, which the desktop learns from a glob in the
    // user's MIME folder once update-mime-database has run; when it cannot, the result says so.
    void typeOfItsOwn_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("updater"); // "path": whatever update-mime-database PATH has
        QTest::addColumn<QString>("package"); // file name under mime/packages; empty: none
        QTest::addColumn<bool>("registered");

        QTest::newRow("known type: nothing to register")
            << u".txt"_s << u"/nonexistent/update-mime-database"_s << QString() << true;
        QTest::newRow("own type, no update-mime-database")
            << u".exc"_s << u"/nonexistent/update-mime-database"_s << u"quillet-x-extension-exc.xml"_s << false;
        QTest::newRow("own type, database rebuilt") << u".exc"_s << u"path"_s << u"quillet-x-extension-exc.xml"_s << true;
        QTest::newRow("wildcard in the extension") << u".e*c"_s << u"path"_s << QString() << false;
        QTest::newRow("blank in the extension") << u".a b"_s << u"path"_s << QString() << false;
    }
    void typeOfItsOwn()
    {
        QFETCH(QString, extension);
        QFETCH(QString, updater);
        QFETCH(QString, package);
        QFETCH(bool, registered);
        // The word path swaps in the real update-mime-database found on PATH; a missing tool skips
        // the row rather than failing it.
        if (updater == u"path") {
            updater = QStandardPaths::findExecutable(u"update-mime-database"_s);
            if (updater.isEmpty())
                QSKIP("update-mime-database (shared-mime-info) is not installed");
        }
        QTemporaryDir home;
        // Data and config live under the temporary home; the third field, the templates folder, is
        // left empty in this test.
        const files::XdgFolders xdg{home.filePath(u"data"_s), home.filePath(u"config"_s), QString()};
        const files::AssociationResult r = files::writeAssociation(association(extension), xdg, updater);
        // A MIME registration that could not run still reports error 0; only unregistered tells
        // whether the desktop learned the type.
        QCOMPARE(r.error, 0);
        QCOMPARE(r.unregistered.isEmpty(), registered);
        QCOMPARE(r.mimeType, files::mimeTypeForExtension(extension));
        const QStringList packages = QDir(xdg.mime() + u"/packages"_s).entryList(QDir::Files);
        // Exactly one package file is written for an own type, and none for a known type or for an
        // extension with a wildcard or a blank.
        QCOMPARE(packages, package.isEmpty() ? QStringList() : QStringList{package});
        if (package.isEmpty())
            return;
        const QByteArray xml = bytesOf(xdg.mime() + u"/packages/"_s + package);
        QVERIFY2(xml.contains("<mime-type type=\"application/x-extension-exc\">"), xml.constData());
        QVERIFY2(xml.contains("<glob pattern=\"*.exc\"/>"), xml.constData());
        QVERIFY2(xml.contains("<comment>excfile</comment>"), xml.constData());
        // globs2 is written by update-mime-database, so it is looked for only in the rows where
        // the database was rebuilt.
        if (registered) {
            // What the desktop's MIME database now reads: files ending in .exc are of the new type.
            const QByteArray globs = bytesOf(xdg.mime() + u"/globs2"_s);
            QVERIFY2(globs.contains("application/x-extension-exc:*.exc"), globs.constData());
        }
        // And the program is the type's default.
        QVERIFY(bytesOf(xdg.mimeAppsList()).contains("application/x-extension-exc=quillet.desktop;"));
    }

    void mimePackageEscapes()
    {
        // The extension is given without its dot, yet the glob still reads *.ab&amp;c; the
        // ampersand and angle brackets become XML entities and the newline in the comment becomes
        // a blank.
        const QByteArray xml = files::mimePackage(u"ab&c"_s, u"application/x-extension-abc"_s, u"<笔记>\n"_s);
        QVERIFY2(xml.contains("<comment>&lt;笔记&gt; </comment>"), xml.constData());
        QVERIFY2(xml.contains("<glob pattern=\"*.ab&amp;c\"/>"), xml.constData());
        // An extension of only a dot, or one holding a slash, yields an empty package instead of
        // XML.
        QVERIFY(files::mimePackage(u"."_s, u"application/x-extension-"_s, u"x"_s).isEmpty());
        QVERIFY(files::mimePackage(u".a/b"_s, u"application/x-extension-ab"_s, u"x"_s).isEmpty());
    }

    // The New menu of file managers: an empty file of the type in the templates folder.
    void templateFile_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("existing"); // the template the user had; null: none

        QTest::newRow("text document") << u".txt"_s << u"文本文档.txt"_s << QByteArray();
        QTest::newRow("own type") << u".exc"_s << u"excfile.exc"_s << QByteArray();
        // The user's own template bytes must survive unchanged; an existing template is not
        // replaced.
        QTest::newRow("user's template kept") << u".txt"_s << u"文本文档.txt"_s << QByteArray("抬头\r\n");
    }
    void templateFile()
    {
        QFETCH(QString, extension);
        QFETCH(QString, name);
        QFETCH(QByteArray, existing);
        QTemporaryDir home;
        const files::XdgFolders xdg{home.filePath(u"data"_s), home.filePath(u"config"_s), home.filePath(u"模板"_s)};
        if (!existing.isNull())
            writeFile(xdg.templates + u'/' + name, existing);
        const files::AssociationResult r =
            files::writeAssociation(association(extension), xdg, u"/nonexistent/update-mime-database"_s);
        QCOMPARE(r.error, 0);
        QCOMPARE(QDir(xdg.templates).entryList(QDir::Files), QStringList{name});
        // A new template is an empty file, so a null existing value compares against an empty byte
        // array.
        QCOMPARE(bytesOf(xdg.templates + u'/' + name), existing.isNull() ? QByteArray("") : existing);
    }

    void templatesFolder_data()
    {
        QTest::addColumn<QByteArray>("userDirs"); // null: no user-dirs.dirs
        QTest::addColumn<QString>("folder");      // under the home folder; "-": none

        QTest::newRow("no user-dirs.dirs") << QByteArray() << u"Templates"_s;
        // The templates entry is found among other XDG entries and its $HOME prefix expands to the
        // home folder passed in.
        QTest::newRow("localised") << QByteArray("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n"
                                                 "XDG_TEMPLATES_DIR=\"$HOME/模板\"\n")
                                   << u"模板"_s;
        // A templates folder equal to the home folder counts as switched off and yields an empty
        // path.
        QTest::newRow("turned off: the home folder") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/\"\n") << u"-"_s;
        QTest::newRow("not named") << QByteArray("XDG_MUSIC_DIR=\"$HOME/Music\"\n") << u"Templates"_s;
        // @HOME@ is replaced with the real temporary home before writing, giving an absolute path
        // that must come back as it is.
        QTest::newRow("absolute") << QByteArray("XDG_TEMPLATES_DIR=\"@HOME@/x/y\"\n") << u"x/y"_s;
    }
    void templatesFolder()
    {
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, folder);
        QTemporaryDir home;
        const QString config = home.filePath(u"config"_s);
        if (!userDirs.isNull())
            writeFile(config + u"/user-dirs.dirs"_s, userDirs.replace("@HOME@", home.path().toUtf8()));
        // Expected folders are taken under the temporary home; - stands for the empty path.
        QCOMPARE(files::templatesFolder(config, home.path()), folder == u"-" ? QString() : home.filePath(folder));
    }
};

QTEST_GUILESS_MAIN(TestAssociations)
#include "tst_associations.moc"
