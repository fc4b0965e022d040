// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/counts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks files::countText, the statistics text built from its counts, and the helpers that read
// and name file attributes.
class TestCounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void counts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("doubleBytes");
        QTest::addColumn<qint64>("singleBytes");
        QTest::addColumn<qint64>("lineBreakChars");
        QTest::addColumn<qint64>("blanks");
        QTest::addColumn<qint64>("paragraphs");
        QTest::newRow("mixed widths") << u"中文ab c"_s << qint64(8) << qint64(2) << qint64(4) << qint64(0) << qint64(1) << qint64(1);
        QTest::newRow("empty") << QString() << qint64(0) << qint64(0) << qint64(0) << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("blank lines are no paragraphs")
            << u"甲\r\n\r\n \u3000\r\n乙\r\n"_s << qint64(15) << qint64(3) << qint64(1) << qint64(8) << qint64(1) << qint64(2);
        // Without a CR the LF counts as a single-byte character, yet it still ends the first
        // paragraph.
        QTest::newRow("lone LF is no line-break pair") << u"a\nb"_s << qint64(3) << qint64(0) << qint64(3) << qint64(0) << qint64(0) << qint64(2);
        QTest::newRow("surrogate pair is one wide character") << u"𠀀a"_s << qint64(3) << qint64(1) << qint64(1) << qint64(0) << qint64(0) << qint64(1);
        // U+3000 counts as two bytes, and the blank count takes only the ASCII space.
        QTest::newRow("full-width space is wide, not a blank") << u"\u3000 "_s << qint64(3) << qint64(1) << qint64(1) << qint64(0) << qint64(1) << qint64(0);
    }
    void counts()
    {
        QFETCH(QString, text);
        const files::TextCounts c = files::countText(text);
        QTEST(c.bytes, "bytes");
        QTEST(c.doubleBytes, "doubleBytes");
        QTEST(c.singleBytes, "singleBytes");
        QTEST(c.lineBreakChars, "lineBreakChars");
        QTEST(c.blanks, "blanks");
        QTEST(c.paragraphs, "paragraphs");
        // The last line's size is built from the parts and must agree with the byte count.
        QCOMPARE(c.lineBreakChars + 2 * c.doubleBytes + c.singleBytes, c.bytes);
    }

    void statisticsLines()
    {
        // Exact lines, trailing padding included: 1 paragraph, 2 wide, 4 narrow, 1 blank, 6
        // characters in all (2 + 4) and 8 bytes, each line ending in CRLF.
        QCOMPARE(files::statisticsText(files::countText(u"中文ab c"_s)),
                 u"共　　分：1 段                  \r\n中文字数：2 字     \r\n英文字数：4 字  \r\n"
                 "空格总数：1 个     \r\n字数总计：6 字 \r\n文件大小：8 字节   \r\n"_s);
    }

    void attributeTexts_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("normal") << 0 << u"常规"_s;
        // 33 is the read-only bit 1 that fileAttributes reports plus 32, shown as 只读、存档; 35 adds
        // the hidden bit 2.
        QTest::newRow("read-only archived") << 33 << u"只读、存档"_s;
        QTest::newRow("all three") << 35 << u"只读、隐藏、存档"_s;
        // A bit missing from the name table makes the whole value unknown, even with bit 32 set.
        QTest::newRow("compressed is not in the table") << 2048 + 32 << u"未知"_s;
        // -1, what fileAttributes returns for a path it cannot examine, also reads as unknown.
        QTest::newRow("cannot be examined") << -1 << u"未知"_s;
    }
    void attributeTexts()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(files::attributeText(value), text);
    }

    void attributesFromLinux()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath(u"笔记 一.txt"_s), hidden = dir.filePath(u".笔记"_s);
        for (const QString &p : {plain, hidden}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(files::fileAttributes(plain), 0);
        // Taking away the owner's write permission makes the file read-only, value 1.
        QVERIFY(QFile::setPermissions(plain, QFile::ReadOwner | QFile::ReadGroup));
        QCOMPARE(files::fileAttributes(plain), 1);
        // A leading dot marks a file hidden, value 2.
        QCOMPARE(files::fileAttributes(hidden), 2);
        QCOMPARE(files::fileAttributes(dir.filePath(u"gone"_s)), -1);
    }
};

QTEST_GUILESS_MAIN(TestCounts)
#include "tst_counts.moc"
