// SPDX-License-Identifier: GPL-3.0-or-later
#include "ebook/chapters.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using ebook::ChapterRule;
using ebook::Heading;
using ebook::HeadingLevel;

// Lets HeadingLevel travel through QTest data columns.
Q_DECLARE_METATYPE(ebook::HeadingLevel)

class TestChapters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void builtInRule_data();
    void builtInRule();
    void customRule_data();
    void customRule();
    void linesAndPositions();
    void novel();
};

void TestChapters::builtInRule_data()
{
    // The rows above the blank line must be found as headings; those after it must not.
    QTest::addColumn<QString>("line");
    QTest::addColumn<HeadingLevel>("level");
    const auto chapter = ebook::Chapter, volume = ebook::Volume, none = ebook::NotHeading;
    QTest::newRow("chinese numerals with title") << u"第一章 风起"_s << chapter;
    QTest::newRow("long chinese number, no title") << u"第一百二十三章"_s << chapter;
    QTest::newRow("arabic digits") << u"第12章"_s << chapter;
    QTest::newRow("full-width digits and 回") << u"第１２回　大闹天宫"_s << chapter;
    QTest::newRow("full-width space before title") << u"第三章　夜雨"_s << chapter;
    QTest::newRow("colon before title") << u"第四章：归来"_s << chapter;
    QTest::newRow("ascii colon") << u"第4节: 归来"_s << chapter;
    QTest::newRow("两 and 〇") << u"第两百〇一话"_s << chapter;
    QTest::newRow("篇") << u"第二篇 远行"_s << chapter;
    // Leading full-width spaces do not stop a line from being a chapter heading.
    QTest::newRow("indented heading") << u"　　第五章 山门"_s << chapter;
    QTest::newRow("volume 卷") << u"第一卷 少年游"_s << volume;
    QTest::newRow("volume 部") << u"第二部"_s << volume;
    QTest::newRow("volume 集") << u"第3集 完结"_s << volume;
    QTest::newRow("卷 with number first") << u"卷一 少年游"_s << volume;
    QTest::newRow("楔子") << u"楔子"_s << chapter;
    QTest::newRow("序章 with title") << u"序章 开端"_s << chapter;
    QTest::newRow("序言") << u"序言"_s << chapter;
    QTest::newRow("引子") << u"引子：旧事"_s << chapter;
    QTest::newRow("前言") << u"前言"_s << chapter;
    QTest::newRow("尾声") << u"尾声"_s << chapter;
    QTest::newRow("后记") << u"后记"_s << chapter;
    QTest::newRow("番外 numbered") << u"番外一 春日"_s << chapter;
    QTest::newRow("番外 digits") << u"番外2"_s << chapter;
    QTest::newRow("番外篇") << u"番外篇：后来"_s << chapter;
    QTest::newRow("Chapter N") << u"Chapter 7"_s << chapter;
    QTest::newRow("CHAPTER N with title") << u"CHAPTER 12: The Road"_s << chapter;

    // Each of these lines starts like a heading or contains a heading word, but is rejected. Some
    // run on as a sentence or end with sentence punctuation, even inside a closing quote. One
    // mixes digits with numerals, one has no number, and one is a title padded by 40 characters,
    // which is too long.
    QTest::newRow("mention inside a sentence") << u"他说第三章写得好，"_s << none;
    QTest::newRow("numbered sentence") << u"第1节课后我们去吃饭。"_s << none;
    QTest::newRow("numbered sentence, no end mark") << u"第二天早上"_s << none;
    QTest::newRow("heading-like line ending as a sentence") << u"第一章 我们走吧。"_s << none;
    QTest::newRow("sentence end inside closing quote") << u"第一章 “走吧！”"_s << none;
    QTest::newRow("no number") << u"第章"_s << none;
    QTest::newRow("mixed digits and numerals") << u"第1二章"_s << none;
    QTest::newRow("前言 running on") << u"前言不搭后语"_s << none;
    QTest::newRow("卷 as a word") << u"卷起袖子"_s << none;
    QTest::newRow("Chapter without number") << u"Chapters of life"_s << none;
    QTest::newRow("too long for a heading") << (u"第一章 "_s + QString(40, u'长')) << none;
    QTest::newRow("blank line") << u"　　"_s << none;
}

void TestChapters::builtInRule()
{
    QFETCH(QString, line);
    QFETCH(HeadingLevel, level);
    // A rule built with no pattern uses the built-in forms.
    QCOMPARE(ChapterRule().level(line), level);
}

void TestChapters::customRule_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("line");
    QTest::addColumn<HeadingLevel>("level");
    // A custom pattern match counts as a Chapter unless the named group "volume" took part in it.
    // The pattern replaces the built-in forms entirely. A pattern that does not compile finds
    // nothing, and a lone surrogate in the line does not stop a match.
    QTest::newRow("plain match is a chapter") << u"^【\\d+】"_s << u"【12】 风起"_s << ebook::Chapter;
    QTest::newRow("volume group") << u"^(?<volume>上篇|下篇)|^【\\d+】"_s << u"上篇"_s << ebook::Volume;
    QTest::newRow("volume group left out") << u"^(?<volume>上篇|下篇)|^【\\d+】"_s << u"【3】"_s << ebook::Chapter;
    QTest::newRow("built-in forms no longer count") << u"^【\\d+】"_s << u"第一章 风起"_s << ebook::NotHeading;
    QTest::newRow("broken pattern finds nothing") << u"^(第"_s << u"第一章"_s << ebook::NotHeading;
    QTest::newRow("lone surrogate in the heading") << u"^【\\d+】"_s << u"【12】 风"_s + QChar(0xDB00) << ebook::Chapter;
}

void TestChapters::customRule()
{
    QFETCH(QString, pattern);
    QFETCH(QString, line);
    QFETCH(HeadingLevel, level);
    const ChapterRule rule(pattern);
    // Only the row whose pattern opens an unclosed group ("^(第") is expected to be invalid.
    QCOMPARE(rule.isValid(), !pattern.startsWith(u"^(第"));
    QCOMPARE(rule.level(line), level);
}

void TestChapters::linesAndPositions()
{
    // Every kind of line break ends a line; the last line has none.
    const QString text = u"书名\r\n第一章 甲\n正文。\r第二章\r\n\r\n第三章 丙"_s;
    const QList<Heading> expected{
        {1, 4, ebook::Chapter, u"第一章 甲"_s},
        {3, 14, ebook::Chapter, u"第二章"_s},
        {5, 21, ebook::Chapter, u"第三章 丙"_s},
    };
    QCOMPARE(ebook::findHeadings(text), expected);
    // Empty text gives no headings.
    QVERIFY(ebook::findHeadings(QString()).isEmpty());
}

// A novel of our own: the paragraphs of a real chapter under volumes and chapters of every form,
// with look-alike lines among the prose.
void TestChapters::novel()
{
    // QUILLET_FIXTURES is a string literal joined to the relative path at compile time.
    QFile f(QStringLiteral(QUILLET_FIXTURES "/text/hongloumeng-ch01.utf8.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringList paragraphs;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString p = line.trimmed();
        // Only paragraphs longer than 60 characters after trimming are kept, each indented by two
        // full-width spaces.
        if (p.size() > 60)
            paragraphs.append(u"　　"_s + p);
    }
    QVERIFY(paragraphs.size() > 10);
    static const char16_t *const kNumerals[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十"};
    // Lines shaped like headings that are really prose; one is inserted after every seventh
    // paragraph, and none of them may be found.
    const QStringList decoys{u"第二天他们又见了面，"_s, u"第1节课后我们去吃饭。"_s, u"他说第三章写得好，"_s, u"卷起袖子就干"_s};

    QString text = u"《红楼》\r\n作者：曹雪芹\r\n\r\n"_s;
    QList<Heading> expected;
    qsizetype line = 3, p = 0;
    // Each heading's expected offset is the text length before it is appended. The expected title
    // is trimmed, because an indent is not part of the title.
    auto add = [&](const QString &heading, HeadingLevel level) {
        expected.append({line, text.size(), level, heading.trimmed()});
        text += heading + u"\r\n"_s;
        ++line;
    };
    auto prose = [&](int count) {
        for (int k = 0; k < count; ++k) {
            text += paragraphs[p++ % paragraphs.size()] + u"\r\n"_s;
            if (p % 7 == 0)
                text += decoys[(p / 7) % decoys.size()] + u"\r\n"_s;
            // p has already been incremented, so the same p % 7 test that added a decoy also
            // counts its extra line.
            line += 1 + (p % 7 == 0 ? 1 : 0);
        }
    };
    add(u"楔子"_s, ebook::Chapter);
    prose(5);
    for (int v = 0; v < 3; ++v) {
        add(u"卷"_s + QString::fromUtf16(kNumerals[v]) + u" 少年游"_s, ebook::Volume);
        for (int c = 1; c <= 40; ++c) {
            const QString n = QString::number(v * 40 + c);
            // Chapters 1 to 120 rotate through three forms: number only, indented with a
            // full-width title, and a title after a full-width colon.
            add(c % 3 == 0 ? u"第"_s + n + u"章"_s : c % 3 == 1 ? u"　　第"_s + n + u"章　风起"_s : u"第"_s + n + u"章：云涌"_s, ebook::Chapter);
            prose(6);
        }
    }
    add(u"番外一 春日"_s, ebook::Chapter);
    prose(3);
    add(u"后记"_s, ebook::Chapter);
    prose(1);

    const QList<Heading> found = ebook::findHeadings(text);
    // The sizes are compared first, then each heading in turn, so a failure points at the first
    // heading that differs.
    QCOMPARE(found.size(), expected.size());
    for (qsizetype i = 0; i < found.size(); ++i)
        QCOMPARE(found[i], expected[i]);
}

QTEST_GUILESS_MAIN(TestChapters)
#include "tst_chapters.moc"
