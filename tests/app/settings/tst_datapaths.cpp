// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/datapaths.h"
#include "clipboard/phrases.h"
#include "document/textfile.h"
#include "tempfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using test::bytesOf;
using test::writeFile;

class TestDataPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A first run copies the shipped defaults; whatever the user has stays as it is.
    void copyDefaults_data()
    {
        QTest::addColumn<QByteArray>("userPhrases"); // null: no file
        QTest::addColumn<bool>("shippedCss");
        QTest::addColumn<QStringList>("copied");

        QTest::newRow("first run") << QByteArray() << true << QStringList{u"phrase.txt"_s, u"css.txt"_s};
        QTest::newRow("user's phrases kept") << QByteArray("我的短语\r\n") << true << QStringList{u"css.txt"_s};
        QTest::newRow("emptied phrase file kept") << QByteArray("") << true << QStringList{u"css.txt"_s};
        QTest::newRow("nothing shipped for one") << QByteArray() << false << QStringList{u"phrase.txt"_s};
    }
    void copyDefaults()
    {
        QFETCH(QByteArray, userPhrases);
        QFETCH(bool, shippedCss);
        QFETCH(QStringList, copied);
        QTemporaryDir root;
        const QString user = root.filePath(u"data/quillet"_s); // not made yet
        const QString beside = root.filePath(u"bin"_s), share = root.filePath(u"share/quillet"_s);
        writeFile(share + u"/phrase.txt"_s, "此致\r\n敬礼！\r\n");
        writeFile(beside + u"/phrase.txt"_s, "beside\r\n"); // the first folder wins
        if (shippedCss)
            writeFile(share + u"/css.txt"_s, "<style></style>\r\n");
        if (!userPhrases.isNull())
            writeFile(user + u"/phrase.txt"_s, userPhrases);
        QFile::setPermissions(beside + u"/phrase.txt"_s, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

        const QStringList names{u"phrase.txt"_s, u"css.txt"_s};
        QCOMPARE(app::copyDefaultDataFiles(names, user, {beside, share}), copied);
        QCOMPARE(bytesOf(user + u"/phrase.txt"_s), userPhrases.isNull() ? QByteArray("beside\r\n") : userPhrases);
        QCOMPARE(QFileInfo::exists(user + u"/css.txt"_s), shippedCss);
        // The copy is the user's to change, though the installed file is read-only.
        QVERIFY(QFileInfo(user + u"/phrase.txt"_s).isWritable());
        // Once there, nothing is copied again.
        QCOMPARE(app::copyDefaultDataFiles(names, user, {beside, share}), QStringList());
    }

    // The defaults shipped in data/: ordinary letter phrases, one a line, and a page-effects block.
    void shippedDefaults()
    {
        const QDir data(QStringLiteral(QUILLET_SOURCE_DATA));
        QCOMPARE(app::userDefaultFiles(), (QStringList{u"phrase.txt"_s, u"css.txt"_s}));
        const QByteArray phraseBytes = bytesOf(data.filePath(u"phrase.txt"_s));
        const QStringList phrases = clipboard::readPhrases(phraseBytes);
        QVERIFY2(phrases.size() >= 20, qPrintable(QString::number(phrases.size())));
        for (const QString &p : {u"此致"_s, u"敬礼！"_s, u"顺颂商祺！"_s, u"祝您身体健康，万事如意！"_s})
            QVERIFY2(phrases.contains(p), qPrintable(p));
        // The phrase page adds only phrases of at most 50 characters; the shipped ones are as short.
        for (const QString &p : phrases)
            QVERIFY2(p.size() <= 50 && p == p.trimmed(), qPrintable(p));
        const QByteArray css = bytesOf(data.filePath(u"css.txt"_s));
        for (const QByteArray &bytes : {phraseBytes, css}) {
            const document::DecodedText text = document::decodeText(bytes);
            QVERIFY(!text.text.isEmpty());
            QVERIFY(!text.text.contains(QChar::ReplacementCharacter));
            QVERIFY(bytes.count('\n') == bytes.count("\r\n") && bytes.endsWith("\r\n")); // CR LF, as the program writes
        }
        QVERIFY(css.startsWith("<style"));
    }
};

QTEST_GUILESS_MAIN(TestDataPaths)
#include "tst_datapaths.moc"
