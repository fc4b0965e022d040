// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/chapternav.h"

#include <QTest>

using namespace Qt::StringLiterals;
using reading::ChapterMark;
using reading::ChapterPlace;

namespace {

// 卷一 at line 2, its 第一章 at 3 and 第二章 at 10, 卷二 at 20 and its own 第一章 at 21.
QList<ChapterMark> novel()
{
    // 第一章 appears in both volumes, so a title alone does not tell which chapter a line belongs to.
    return {{2, u"卷一"_s}, {3, u"第一章"_s}, {10, u"第二章"_s}, {20, u"卷二"_s}, {21, u"第一章"_s}};
}

} // namespace

// Registers std::optional<int> so it can be a QTest column type and fetched with QFETCH.
Q_DECLARE_METATYPE(std::optional<int>)

class TestChapterNav : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void steps_data();
    void steps();
    void placeFoundAgain_data();
    void placeFoundAgain();
    void setting_data();
    void setting();
};

void TestChapterNav::steps_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<std::optional<int>>("previous");
    QTest::addColumn<std::optional<int>>("next");
    // An empty optional, expected where there is no heading to move to.
    const std::optional<int> none;
    QTest::newRow("before the first heading") << 0 << -1 << none << std::optional(2);
    QTest::newRow("on a heading") << 3 << 1 << std::optional(2) << std::optional(10);
    QTest::newRow("inside a chapter: back to its start") << 15 << 2 << std::optional(10) << std::optional(20);
    QTest::newRow("on the last heading") << 21 << 4 << std::optional(20) << none;
    // Past the last heading the chapter stays at the last index, 4, and previous goes back to its
    // start at 21.
    QTest::newRow("after the last heading") << 500 << 4 << std::optional(21) << none;
}

void TestChapterNav::steps()
{
    QFETCH(int, line);
    QFETCH(int, chapter);
    QFETCH(std::optional<int>, previous);
    QFETCH(std::optional<int>, next);
    QCOMPARE(reading::chapterAtLine(novel(), line), chapter);
    QCOMPARE(reading::previousChapterLine(novel(), line), previous);
    QCOMPARE(reading::nextChapterLine(novel(), line), next);
    // With no headings at all the chapter is −1 and there is no next heading, for any line.
    QCOMPARE(reading::chapterAtLine({}, line), -1);
    QCOMPARE(reading::nextChapterLine({}, line), std::nullopt);
}

void TestChapterNav::placeFoundAgain_data()
{
    QTest::addColumn<QList<ChapterMark>>("now");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("expected");
    // Kept at line 24: three lines into 卷二's 第一章.
    QTest::newRow("unchanged") << novel() << 24 << 24;
    QList<ChapterMark> longer = novel();
    // Headings from index 2 on move down by 7: 第二章 to 17, 卷二 to 27, 卷二's 第一章 to 28.
    for (int k = 2; k < longer.size(); ++k)
        longer[k].line += 7; // a long passage written into 卷一's 第一章
    // The place was three lines into the heading then at 21; that heading is now at 28, so 28 + 3
    // = 31.
    QTest::newRow("lines added before") << longer << 24 << 31;
    QTest::newRow("the same title in an earlier volume is not taken") << longer << 6 << 6;
    QList<ChapterMark> shorter{{2, u"卷一"_s}, {3, u"第一章"_s}, {10, u"第二章"_s}, {20, u"卷二"_s}, {21, u"第一章"_s}, {22, u"第二章"_s}};
    // Three lines past 21 would run into the next chapter, so the place falls back to the
    // chapter's last line, 21.
    QTest::newRow("chapter became shorter: its last line") << shorter << 24 << 21;
    QList<ChapterMark> renamed{{2, u"卷一"_s}, {3, u"楔子"_s}};
    // The kept chapter's title no longer exists, so the saved line number is used as it is.
    QTest::newRow("chapter gone: the line") << renamed << 5 << 5;
    QTest::newRow("before any heading") << QList<ChapterMark>{} << 1 << 1;
}

void TestChapterNav::placeFoundAgain()
{
    QFETCH(QList<ChapterMark>, now);
    QFETCH(int, line);
    QFETCH(int, expected);
    // The place is taken against the marks as they were (novel()) and then looked up in the
    // changed marks.
    const ChapterPlace kept = reading::chapterPlace(novel(), line);
    QCOMPARE(reading::lineOfPlace(now, kept), expected);
}

void TestChapterNav::setting_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<QString>("title");
    // Only the first two commas separate fields; every comma after them belongs to the title.
    QTest::newRow("title with commas") << u"4,3,第一章 风,雨"_s << true << 4 << u"第一章 风,雨"_s;
    // An empty setting is valid and stands for a place before the first heading, chapter −1.
    QTest::newRow("empty: before the first heading") << QString() << true << -1 << QString();
    // A setting with an empty title, a non-numeric field or a negative chapter is rejected.
    QTest::newRow("no title") << u"4,3,"_s << false << 0 << QString();
    QTest::newRow("not numbers") << u"a,3,第一章"_s << false << 0 << QString();
    QTest::newRow("negative") << u"-1,3,第一章"_s << false << 0 << QString();
}

void TestChapterNav::setting()
{
    QFETCH(QString, value);
    QFETCH(bool, valid);
    QFETCH(int, chapter);
    QFETCH(QString, title);
    // The line passed here is not read from the setting; it is stored into the place as given.
    const std::optional<ChapterPlace> p = reading::chapterPlaceFromSetting(value, 40);
    QCOMPARE(p.has_value(), valid);
    if (!p)
        return;
    QCOMPARE(p->chapter, chapter);
    QCOMPARE(p->title, title);
    QCOMPARE(p->line, 40);
    // Writing the place back gives the very string it was read from.
    QCOMPARE(reading::chapterPlaceSetting(*p), value);
}

QTEST_GUILESS_MAIN(TestChapterNav)
#include "tst_chapternav.moc"
