// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/selection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows give blockStart, caret, and the expected span start and length.
    void blockBetween_data()
    {
        QTest::addColumn<int>("blockStart");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        // A block start of 0 means none is set yet, so the span runs from the top to the caret: 0
        // and 20 give start 0, length 20.
        QTest::newRow("no block start yet: from the top") << 0 << 20 << 0 << 20;
        // The span runs from the smaller position to the larger one: 50 and 20 give start 20,
        // length 30 = 50 − 20.
        QTest::newRow("block start after the caret") << 50 << 20 << 20 << 30;
        // Equal positions give an empty span at that position.
        QTest::newRow("same place") << 7 << 7 << 7 << 0;
    }
    void blockBetween()
    {
        QFETCH(int, blockStart);
        QFETCH(int, caret);
        QFETCH(int, start);
        QFETCH(int, length);
        QCOMPARE(textops::blockBetween(blockStart, caret), (textops::TextSpan{start, length}));
    }

    // Only a single bracket or quote character has a partner. An opener searches forward and a
    // closer backward. Two characters, a letter or empty text yield no value.
    void bracketReach_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("partner"); // empty: no bracket
        QTest::addColumn<bool>("forward");
        QTest::newRow("round, forward") << u"("_s << u")"_s << true;
        QTest::newRow("full-width closing, backward") << u"）"_s << u"（"_s << false;
        QTest::newRow("closing quote, backward") << u"”"_s << u"“"_s << false;
        QTest::newRow("book title, forward") << u"《"_s << u"》"_s << true;
        QTest::newRow("two brackets") << u"(("_s << QString() << true;
        QTest::newRow("letter") << u"a"_s << QString() << true;
        QTest::newRow("nothing") << QString() << QString() << true;
    }
    void bracketReach()
    {
        QFETCH(QString, selected);
        QFETCH(QString, partner);
        QFETCH(bool, forward);
        const auto reach = textops::bracketReach(selected);
        // An empty partner column stands for "no value", so the direction is checked only when a
        // partner exists.
        QCOMPARE(reach.has_value(), !partner.isEmpty());
        if (reach) {
            QCOMPARE(reach->partner, partner);
            QCOMPARE(reach->forward, forward);
        }
    }

    void isOpenableLink_data()
    {
        // Each row replaces FOLDER with the path of a fresh temporary folder before the call.
        QTest::addColumn<QString>("text"); // FOLDER: a temporary folder holding "notes.txt" and "run.sh"
        QTest::addColumn<bool>("openable");
        // Surrounding blanks, including the CRLF, are trimmed before checking. Schemes are matched
        // without regard to case.
        QTest::newRow("https, blanks around") << u"  https://example.com/a?b=1 \r\n"_s << true;
        QTest::newRow("upper-case scheme") << u"HTTP://example.com"_s << true;
        QTest::newRow("mailto") << u"mailto:li@example.com"_s << true;
        QTest::newRow("ftp") << u"ftp://ftp.example.com/pub"_s << true;
        QTest::newRow("www without scheme") << u"www.example.com"_s << true;
        QTest::newRow("file: a document") << u"file://FOLDER/notes.txt"_s << true;
        QTest::newRow("file: a folder") << u"file://FOLDER"_s << true;
        // file: links open only when they point at an existing folder or an existing file without
        // execute permission.
        QTest::newRow("file: an executable") << u"file://FOLDER/run.sh"_s << false;
        QTest::newRow("file: a program") << u"file:///bin/sh"_s << false;
        QTest::newRow("file: missing") << u"file://FOLDER/missing.txt"_s << false;
        QTest::newRow("no scheme") << u"example.com"_s << false;
        QTest::newRow("local program path") << u"/usr/bin/xterm"_s << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << false;
        QTest::newRow("other scheme") << u"smb://server/share"_s << false;
        // A scheme alone with no host, a blank inside the address, and mailto with parameters are
        // all refused.
        QTest::newRow("http without host") << u"http://"_s << false;
        QTest::newRow("blank inside") << u"http://exa mple.com"_s << false;
        QTest::newRow("mailto attaching a file") << u"mailto:x@y.z?attach=/etc/passwd"_s << false;
    }
    void isOpenableLink()
    {
        QFETCH(QString, text);
        QFETCH(bool, openable);
        // Every row gets a new folder, which QTemporaryDir removes when it goes out of scope, so
        // no row sees files left by another.
        QTemporaryDir dir;
        for (const char *name : {"notes.txt", "run.sh"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Both files get the same bytes, shebang line included. Only the permission set below
            // tells run.sh apart, so the test pins the decision on the execute bit and not on the
            // content.
            f.write("#!/bin/sh\n");
        }
        // Owner read, write and execute only, so run.sh counts as executable.
        QVERIFY(QFile::setPermissions(dir.filePath(u"run.sh"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // dir.path() is absolute, so on Unix this yields a three-slash file URL.
        text.replace(u"FOLDER"_s, dir.path());
        QCOMPARE(textops::isOpenableLink(text), openable);
    }

    // Addresses from the settings file go to the desktop only when they cannot start a program or
    // send a file away.
    void settingsAddresses_data()
    {
        // webAddress trims blanks and accepts only http or https with a host. mailAddress turns a
        // bare name@domain into a mailto: URL, and refuses any parameter, second recipient, extra
        // '@' or empty name.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("web"); // empty: refused
        QTest::addColumn<QString>("mail");
        QTest::newRow("home page") << u" https://quillet.example.org/ "_s << u"https://quillet.example.org/"_s << QString();
        QTest::newRow("plain http") << u"http://example.com/a?b=1"_s << u"http://example.com/a?b=1"_s << QString();
        QTest::newRow("local program") << u"file:///usr/bin/id"_s << QString() << QString();
        QTest::newRow("bare path") << u"/usr/bin/id"_s << QString() << QString();
        QTest::newRow("other scheme") << u"smb://server/share"_s << QString() << QString();
        QTest::newRow("http without host") << u"http:///etc/passwd"_s << QString() << QString();
        QTest::newRow("mail address") << u"quillet@example.org"_s << QString() << u"mailto:quillet@example.org"_s;
        QTest::newRow("mailto given") << u"mailto:li@example.org"_s << QString() << u"mailto:li@example.org"_s;
        // A parameter is refused in each form: '?', '&' and the percent-escaped question mark
        // "%3F".
        QTest::newRow("mail attaching a file") << u"x@y.z?attach=/etc/passwd"_s << QString() << QString();
        QTest::newRow("second parameter") << u"x@y.z&attach=/etc/passwd"_s << QString() << QString();
        QTest::newRow("escaped question mark") << u"x@y.z%3Fattach=/etc/passwd"_s << QString() << QString();
        QTest::newRow("two at signs") << u"x@y@z"_s << QString() << QString();
        QTest::newRow("two recipients") << u"x@y.z,a@b.c"_s << QString() << QString();
        QTest::newRow("no name") << u"@y.z"_s << QString() << QString();
        QTest::newRow("no at") << u"quillet"_s << QString() << QString();
    }
    void settingsAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, web);
        QFETCH(QString, mail);
        // value_or(QUrl()) turns a refusal into an empty string, which is what the empty columns
        // mean.
        QCOMPARE(textops::webAddress(text).value_or(QUrl()).toString(), web);
        QCOMPARE(textops::mailAddress(text).value_or(QUrl()).toString(), mail);
    }

    void fileListBlock()
    {
        // Each name is preceded by CRLF, so the block begins with a line break and has none at the
        // end.
        QCOMPARE(textops::fileListBlock({u"甲.txt"_s, u"b.txt"_s, u"c.rtf"_s}), u"\r\n甲.txt\r\nb.txt\r\nc.rtf"_s);
        // An empty list gives an empty string, not a lone line break.
        QCOMPARE(textops::fileListBlock({}), QString());
    }
};

QTEST_GUILESS_MAIN(TestSelection)
#include "tst_selection.moc"
