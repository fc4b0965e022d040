// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/media.h"
#include "reading/paging.h"
#include "reading/reader.h"
#include "reading/speechtext.h"

#include <QTest>

using namespace Qt::StringLiterals;
using reading::TextSpan;

// Qt Test cases for the reading view's helper functions and small state holders, mostly
// data-driven.
class TestReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scrollStepFromSetting_data();
    void scrollStepFromSetting();
    void lineHeight_data();
    void lineHeight();
    void caption_data();
    void caption();
    void scrollTick_data();
    void scrollTick();
    void slowingDownToZeroStartsAtHundred();
    void fileStep_data();
    void fileStep();
    void pageTurner_data();
    void pageTurner();
    void lyricTimeTag_data();
    void lyricTimeTag();
    void rotatedKeepsWholeCharacters();
    void playlistGoesRoundInNameOrder();
    void rate_data();
    void rate();
    void sentenceSpans_data();
    void sentenceSpans();
    void codePointMap();
};

void TestReading::scrollStepFromSetting_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("step");
    // A missing, non-numeric, zero or negative setting all fall back to the step 20; only a
    // positive number is kept.
    QTest::newRow("missing") << QString() << 20;
    QTest::newRow("not a number") << u"fast"_s << 20;
    QTest::newRow("zero") << u"0"_s << 20;
    QTest::newRow("negative") << u"-4"_s << 20;
    QTest::newRow("saved") << u"36"_s << 36;
}

void TestReading::scrollStepFromSetting()
{
    QFETCH(QString, value);
    QFETCH(int, step);
    QCOMPARE(reading::scrollStepFromSetting(value), step);
}

void TestReading::lineHeight_data()
{
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("expected");
    // The height is textHeight × points / 8, rounded half to even: 285 × 12 / 8 = 427.5 gives 428.
    QTest::newRow("12 pt") << 285 << 12.0 << 428;                  // 427.5: ties go to even
    // 300 × 3 / 8 = 112.5, and the even neighbour is 112.
    QTest::newRow("tie rounds down to even") << 300 << 3.0 << 112; // 112.5
    QTest::newRow("grows with the square") << 570 << 24.0 << 1710;
    // 15 × 0 / 8 = 0 is raised to the minimum of 1.
    QTest::newRow("tiny font never divides by 0") << 15 << 0.0 << 1;
}

void TestReading::lineHeight()
{
    QFETCH(int, textHeight);
    QFETCH(double, points);
    QFETCH(int, expected);
    QCOMPARE(reading::lineHeight(textHeight, points), expected);
}

void TestReading::caption_data()
{
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("line");
    QTest::newRow("at the start") << 0.0 << 0;
    QTest::newRow("three lines up") << -1000.0 << 3;
    QTest::newRow("moved down") << 200.0 << 0;
    // The top is rounded to −900 before dividing by 300, which gives exactly 3.
    QTest::newRow("rounded first") << -899.6 << 3;
}

void TestReading::caption()
{
    QFETCH(double, top);
    QFETCH(int, line);
    QCOMPARE(reading::readingCaption(top, 300, 57), u"正在阅读中...当前行为:%1  总行数为:57 行"_s.arg(line));
}

void TestReading::scrollTick_data()
{
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("newTop");
    QTest::addColumn<bool>("atEnd");
    // Window 9000 high, control 20000 high: the end comes at top −11000.
    QTest::newRow("moves up") << -100.0 << 20 << -120.0 << false;
    // −10979 − 20 = −10999 is still above the end at −11000.
    QTest::newRow("one short of the end") << -10979.0 << 20 << -10999.0 << false;
    // −10990 − 20 = −11010 passes −11000, so the tick reports the end and resets the top to 0.
    QTest::newRow("bottom reaches the window") << -10990.0 << 20 << 0.0 << true;
    // A negative step moves the text down: 4000 + 2 = 4002.
    QTest::newRow("moving down") << 4000.0 << -2 << 4002.0 << false;
    // 4499 + 2 = 4501 is past half of the 9000 window, which also ends the scroll with top 0.
    QTest::newRow("down past half the window") << 4499.0 << -2 << 0.0 << true;
}

void TestReading::scrollTick()
{
    QFETCH(double, top);
    QFETCH(int, step);
    QFETCH(double, newTop);
    QFETCH(bool, atEnd);
    // Arguments are the current top, the step, the window height and the control height.
    const reading::ScrollTick t = reading::scrollTick(top, step, 9000, 20000);
    QCOMPARE(t.top, newTop);
    QCOMPARE(t.atEnd, atEnd);
}

void TestReading::slowingDownToZeroStartsAtHundred()
{
    // The default step is 20; ten slow-downs bring it to 0, which proves kStepChange is 2.
    int step = reading::scrollStepFromSetting(QString());
    for (int i = 0; i < 10; ++i)
        step -= reading::kStepChange;
    QCOMPARE(step, 0);
    // A zero step is replaced by 100 for starting, while a non-zero step such as −2 is kept.
    QCOMPARE(reading::stepForStart(step), 100);
    QCOMPARE(reading::stepForStart(-2), -2);
}

void TestReading::fileStep_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("newIndex");
    QTest::addColumn<QString>("message");
    // With nothing selected, moving forward picks index 0 and shows no message.
    QTest::newRow("no selection, forward shows the first") << -1 << 1 << 3 << 0 << QString();
    QTest::newRow("at the last") << 2 << 1 << 3 << 2 << u"可能已是最后一个文件了  "_s;
    QTest::newRow("at the first, back") << 0 << -1 << 3 << 0 << u"可能已是最前一个文件了  "_s;
    // In an empty list the index stays −1 and the message says there is no later file.
    QTest::newRow("empty list") << -1 << 1 << 0 << -1 << u"可能已是最后一个文件了  "_s;
    QTest::newRow("back") << 2 << -1 << 3 << 1 << QString();
    // An index left beyond a list that shrank to two goes back to the last valid index, 1.
    QTest::newRow("back after the list shrank") << 5 << -1 << 2 << 1 << QString();
    // With the list emptied the index is left at 5 and the message says there is no earlier file.
    QTest::newRow("back after the list emptied") << 5 << -1 << 0 << 5 << u"可能已是最前一个文件了  "_s;
}

void TestReading::fileStep()
{
    QFETCH(int, index);
    QFETCH(int, direction);
    QFETCH(int, count);
    QFETCH(int, newIndex);
    QFETCH(QString, message);
    const reading::FileStep s = reading::stepFileIndex(index, direction, count);
    QCOMPARE(s.index, newIndex);
    QCOMPARE(s.message, message);
}

void TestReading::pageTurner_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QList<int>>("turns"); // seconds 1 … 9 at which the page turns
    // The counter counts the seconds and the page turns when it reaches the interval, then starts
    // again.
    QTest::newRow("every third second") << 3 << 0 << QList<int>{3, 6, 9};
    // Starting at 1, the counter reaches 3 after two seconds, so the turns come at 2, 5 and 8.
    QTest::newRow("left over from an earlier run") << 3 << 1 << QList<int>{2, 5, 8};
    // A counter already above the interval turns the page on the first tick, then every third
    // second after.
    QTest::newRow("left above a shorter interval") << 3 << 7 << QList<int>{1, 4, 7};
    QTest::newRow("interval 0 never pages") << 0 << 0 << QList<int>{};
}

void TestReading::pageTurner()
{
    QFETCH(int, interval);
    QFETCH(int, counter);
    QFETCH(QList<int>, turns);
    // The turner is built from an interval and a starting counter; tick() is called once per
    // simulated second.
    reading::PageTurner p{interval, counter};
    QList<int> seen;
    for (int second = 1; second <= 9; ++second) {
        if (p.tick())
            seen << second;
    }
    QCOMPARE(seen, turns);
}

void TestReading::lyricTimeTag_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("tag");
    QTest::newRow("start") << qint64(0) << u"00:00.00"_s;
    // 187459 ms is 3 min 7.459 s; the hundredths are cut to 45, not rounded to 46.
    QTest::newRow("hundredths cut, not rounded") << qint64(187459) << u"03:07.45"_s;
    // 3900000 ms is 65 minutes, shown as 05 because minutes wrap at 60.
    QTest::newRow("minutes wrap at 60") << qint64(3900000) << u"05:00.00"_s;
    // Times before zero are shown as the start.
    QTest::newRow("before the start") << qint64(-40) << u"00:00.00"_s;
}

void TestReading::lyricTimeTag()
{
    QFETCH(qint64, ms);
    QFETCH(QString, tag);
    QCOMPARE(reading::lyricTimeTag(ms), tag);
}

void TestReading::rotatedKeepsWholeCharacters()
{
    // rotated moves the first character to the end of the string.
    QCOMPARE(reading::rotated(u" /歌/a.mp3"_s), u"/歌/a.mp3 "_s);
    // U+20000 is two UTF-16 units and moves as one character, so no surrogate is split.
    QCOMPARE(reading::rotated(u"\U00020000x"_s), u"x\U00020000"_s);
    QCOMPARE(reading::rotated(QString()), QString());
}

void TestReading::playlistGoesRoundInNameOrder()
{
    reading::Playlist list;
    // Files come in unsorted and are played as /m/A.mp3, /m/b.wav, /m/c.mp3.
    list.setFiles({u"/m/c.mp3"_s, u"/m/A.mp3"_s, u"/m/b.wav"_s});
    QStringList played{list.first()};
    // After the last file next() wraps round to the first.
    for (int i = 0; i < 4; ++i)
        played << list.next();
    QCOMPARE(played, (QStringList{u"/m/A.mp3"_s, u"/m/b.wav"_s, u"/m/c.mp3"_s, u"/m/A.mp3"_s, u"/m/b.wav"_s}));
    reading::Playlist empty;
    // An empty playlist returns empty paths from first() and next().
    QCOMPARE(empty.first(), QString());
    QCOMPARE(empty.next(), QString());
}

void TestReading::rate_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("wpm");
    QTest::addColumn<bool>("accepted");
    // Rates −10 to 10 map to 80 to 450 words per minute, with 0 at 175.
    QTest::newRow("slowest") << -10 << 80 << true;
    QTest::newRow("normal") << 0 << 175 << true;
    QTest::newRow("fastest") << 10 << 450 << true;
    // Out-of-range rates give the words per minute of the nearest end, and rateInRange reports
    // false.
    QTest::newRow("above the range is clamped") << 11 << 450 << false;
    QTest::newRow("below the range is clamped") << -11 << 80 << false;
}

void TestReading::rate()
{
    QFETCH(int, rate);
    QFETCH(int, wpm);
    QFETCH(bool, accepted);
    QCOMPARE(reading::wordsPerMinute(rate), wpm);
    QCOMPARE(reading::rateInRange(rate), accepted);
    // The words-per-minute value maps back to the rate only for rates inside the range.
    if (accepted)
        QCOMPARE(reading::rateFromWordsPerMinute(wpm), rate);
}

void TestReading::sentenceSpans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("sentences");
    // A closing quote stays with the sentence its stop ends, and repeated stops such as ？？ stay in
    // one sentence.
    QTest::newRow("Chinese with quotes") << u"他说：“好。”我走了！对吗？？"_s
                                         << QStringList{u"他说：“好。”"_s, u"我走了！"_s, u"对吗？？"_s};
    // A line break ends a sentence, and the blank line after it yields no span of its own.
    QTest::newRow("lines and blank lines") << u"甲\r\n\r\n乙"_s << QStringList{u"甲\r\n"_s, u"乙"_s};
    // A Western full stop ends a sentence only before a blank or at the end, so 3.14 stays whole
    // and the leading space goes to the next sentence.
    QTest::newRow("Western stops only before blanks")
        << u"Pi is 3.14. Done..."_s << QStringList{u"Pi is 3.14."_s, u" Done..."_s};
    QTest::newRow("no end mark") << u"no end"_s << QStringList{u"no end"_s};
}

void TestReading::sentenceSpans()
{
    QFETCH(QString, text);
    QFETCH(QStringList, sentences);
    QStringList seen;
    for (const TextSpan &s : reading::sentenceSpans(text))
        seen << text.mid(s.start, s.length);
    QCOMPARE(seen, sentences);
}

void TestReading::codePointMap()
{
    // One character outside the BMP takes two UTF-16 units: every later position moves by one.
    const reading::CodePointMap map(u"a\U00020000好 b"_s);
    // Positions here are counted from 1: 1 is 'a' at unit 0, 2 is U+20000 at unit 1, and 3 is 好 at
    // unit 3.
    QCOMPARE(map.toUtf16(1), 0);
    QCOMPARE(map.toUtf16(2), 1);
    QCOMPARE(map.toUtf16(3), 3);
    // Code points 2 and 3 cover U+20000 (two units) and 好 (one), so the span is start 1, length 3.
    QCOMPARE(map.span(2, 2), (TextSpan{1, 3}));
    // Position 5 is 'b' at unit 5; the nine requested code points are clamped to the one that is
    // left.
    QCOMPARE(map.span(5, 9), (TextSpan{5, 1})); // clamped at the end
}

QTEST_GUILESS_MAIN(TestReading)
#include "tst_reading.moc"
