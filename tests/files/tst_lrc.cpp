// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/mtextutf.h"
#include "files/lrc.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLrc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convert_data()
    {
        QTest::addColumn<QString>("lrc");
        QTest::addColumn<QString>("text");
        // Lines come out in time order, so A sits at 10 and 50 s around B at 30 s; the [ti:T] line
        // carries no time and becomes the empty last line.
        QTest::newRow("tags in time order, title last")
            << u"[00:30.00]B\r\n[00:10.00][00:50.00]A\r\n[ti:T]"_s << u"A\r\nB\r\nA\r\n\r\n"_s;
        // A time tag with nothing after it still takes its place in time order, as an empty line
        // between 甲 at 1 s and 乙 at 9 s.
        QTest::newRow("tag without lyric is an empty line in place")
            << u"[00:05.00]\r\n[00:01.00]甲\r\n[00:09.00]乙"_s << u"甲\r\n\r\n乙\r\n"_s;
        QTest::newRow("LF and CR line ends") << u"[00:02]乙\n[00:01]甲\r[00:03]丙"_s << u"甲\r\n乙\r\n丙\r\n"_s;
        // Spaces around a tagged line are dropped; the one empty line comes first, the tagged
        // lyric next, and the untagged text last.
        QTest::newRow("blank lines first, untagged Chinese last")
            << u"  无标签\r\n  [00:01]歌词  \r\n\r\n"_s << u"\r\n歌词\r\n无标签\r\n"_s;
        // The x between the two tags is dropped, and y is repeated once for each tag.
        QTest::newRow("text between tags belongs to no tag")
            << u"[00:02]x[00:01]y"_s << u"y\r\ny\r\n"_s;
        // [AR:] is expected after [al:], so tags are compared without regard to letter case.
        QTest::newRow("letter case of tags ignored") << u"[AR:x]甲\r\n[al:x]乙"_s << u"乙\r\n甲\r\n"_s;
        QTest::newRow("empty file") << QString() << QString();
    }
    void convert()
    {
        QFETCH(QString, lrc);
        QFETCH(QString, text);
        // Every output line, the last one included, must end in CR LF.
        QCOMPARE(files::lrcToText(lrc), text);
    }

    void gbkAndUtf8FilesAgree()
    {
        // Both kinds start as DetectKind, so readTextFile works out each file's encoding itself.
        qint32 gbkKind = document::DetectKind, utf8Kind = document::DetectKind;
        const QString gbk = document::readTextFile(QStringLiteral(QUILLET_FIXTURES "/lrc/gbk_osd-lrc_gbk.lrc"), gbkKind);
        const QString utf8 = document::readTextFile(QStringLiteral(QUILLET_FIXTURES "/lrc/utf8_osd-lrc_basic.lrc"), utf8Kind);
        const QString out = files::lrcToText(gbk);
        QCOMPARE(out, files::lrcToText(utf8));
        // [01:34][02:33.26]中文歌词 gives the lyric at both times.
        QCOMPARE(out.count(u"中文歌词"_s), 2);
    }
};

QTEST_GUILESS_MAIN(TestLrc)
#include "tst_lrc.moc"
