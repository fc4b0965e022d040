// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/basket.h"
#include "clipboard/capture.h"
#include "clipboard/phrases.h"
#include "clipboard/slots.h"

#include <QTest>

using namespace Qt::StringLiterals;
using clipboard::PhraseAddition;
using clipboard::SlotStore;

class TestClipboardRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The clock follows the locale's time format with seconds and no time zone.
    void basketClock_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        // The same time, 14:05:09, is shown in each locale's own format.
        QTest::newRow("Chinese") << u"zh_CN"_s << u"14:05:09"_s;
        QTest::newRow("American, twelve hours") << u"en_US"_s << u"2:05:09 PM"_s;
        QTest::newRow("German") << u"de_DE"_s << u"14:05:09"_s;
    }
    void basketClock()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        // basketClockText formats the given time with the given locale, so the result does not
        // depend on the clock or the machine's locale.
        QCOMPARE(clipboard::basketClockText(QTime(14, 5, 9), QLocale(locale)), shown);
    }

    // Each row offers its texts in turn; taken lists the ones a capture mode writes.
    void captureRule_data()
    {
        // ownCopy is the program's own last copy; the other columns are what is offered in order
        // and what is expected to be taken.
        QTest::addColumn<QString>("ownCopy");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("taken");
        // Only a text equal to the one just taken is ignored: A B A takes the second A, so the
        // memory holds only the last text taken.
        QTest::newRow("repeat ignored, new text taken") << QString() << QStringList{u"abc"_s, u"abc"_s, u"d"_s}
                                                        << QStringList{u"abc"_s, u"d"_s};
        // The own copy is refused each time, even when another text came in between.
        QTest::newRow("own copy ignored even after another text") << u"甲"_s << QStringList{u"甲"_s, u"乙"_s, u"甲"_s}
                                                                   << QStringList{u"乙"_s};
        QTest::newRow("empty clipboard never taken") << QString() << QStringList{QString(), u"a"_s} << QStringList{u"a"_s};
        QTest::newRow("A B A takes all three") << QString() << QStringList{u"A"_s, u"B"_s, u"A"_s}
                                                << QStringList{u"A"_s, u"B"_s, u"A"_s};
    }
    void captureRule()
    {
        QFETCH(QString, ownCopy);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, taken);
        // The first field starts empty; one memory lives across the whole loop, so each call sees
        // what the calls before it took.
        clipboard::CaptureMemory memory{QString(), ownCopy};
        QStringList got;
        for (const QString &t : offered) {
            if (clipboard::takeCapture(t, memory))
                got << t;
        }
        QCOMPARE(got, taken);
    }

    void endOfFileInsertion_data()
    {
        QTest::addColumn<bool>("separator");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        // Without a separator the text only gets a CRLF.
        QTest::newRow("no separator") << false << u"="_s << u"abc\r\n"_s;
        // With a separator, a line of 60 copies of the setting's first character follows, then
        // another CRLF.
        QTest::newRow("first character of the setting") << true << u"=*"_s << u"abc\r\n"_s + QString(60, u'=') + u"\r\n"_s;
        QTest::newRow("empty setting is a dash") << true << QString() << u"abc\r\n"_s + QString(60, u'-') + u"\r\n"_s;
        // The first character is taken as a whole code point, so a surrogate pair is repeated
        // intact, 60 times, and never split.
        QTest::newRow("astral separator whole") << true << u"𝄞x"_s << u"abc\r\n"_s + u"𝄞"_s.repeated(60) + u"\r\n"_s;
    }
    void endOfFileInsertion()
    {
        QFETCH(bool, separator);
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        QCOMPARE(clipboard::endOfFileInsertion(u"abc"_s, separator, setting), expected);
    }

    void isTitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("documentLength");
        QTest::addColumn<bool>("title");
        // Leading blanks are not counted: 19 characters are a title and 20 are body.
        QTest::newRow("19 characters after blanks") << u"   "_s + QString(19, u'章') << 100 << true;
        QTest::newRow("20 characters is body") << QString(20, u'章') << 100 << false;
        // Counting is by code point, so 19 surrogate pairs (38 UTF-16 units) still count as 19.
        QTest::newRow("astral characters count once") << u"𠀀"_s.repeated(19) << 100 << true;
        // In a document one character long nothing counts as a title; from two characters on the
        // same text is a title.
        QTest::newRow("document of one character") << u"第一章"_s << 1 << false;
        QTest::newRow("document of two characters") << u"第一章"_s << 2 << true;
    }
    void isTitle()
    {
        QFETCH(QString, text);
        QFETCH(int, documentLength);
        QFETCH(bool, title);
        QCOMPARE(clipboard::isTitle(text, documentLength), title);
    }

    void titleFilePath_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected"); // empty: refused
        // The title is trimmed, and .txt is added after the given folder, which already ends in a
        // slash.
        QTest::newRow("trimmed") << u"  第一章 "_s << u"/d/a/第一章.txt"_s;
        // Anything that could leave the folder or break the name is refused with no value: a
        // slash, "..", a line break, or nothing but blanks.
        QTest::newRow("a path is refused") << u"../etc/x"_s << QString();
        QTest::newRow("dot dot") << u".."_s << QString();
        QTest::newRow("line break") << u"第一章\n"_s << QString();
        QTest::newRow("only blanks") << u"   "_s << QString();
    }
    void titleFilePath()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        // No value means refused, and value_or turns it into the empty expected string.
        QCOMPARE(clipboard::titleFilePath(u"/d/a/"_s, title).value_or(QString()), expected);
    }

    void titledText()
    {
        // The title is trimmed and put after a CRLF with nine blanks before it, then an empty
        // line. The body is trimmed at both ends, its first line gets four blanks, and its second
        // line is left as it is.
        QCOMPARE(clipboard::titledText(u" 第一章"_s, u"  正文一段。\r\n第二行  "_s),
                 u"\r\n         第一章\r\n\r\n    正文一段。\r\n第二行"_s);
    }

    // A, B, A stores A and B; the 26th new text is refused; after one slot is cleared the next new text
    // is slot 25.
    void slotStore()
    {
        SlotStore store;
        // Stored and Ignored tell a new text from a refused one.
        QCOMPARE(store.offer(u"A"_s), SlotStore::Offer::Stored);
        QCOMPARE(store.offer(u"B"_s), SlotStore::Offer::Stored);
        // Unlike capture, a repeat of any stored text is ignored, not only of the last one, and an
        // empty text is never stored.
        QCOMPARE(store.offer(u"A"_s), SlotStore::Offer::Ignored);
        QCOMPARE(store.offer(QString()), SlotStore::Offer::Ignored);
        QCOMPARE(store.texts(), (QStringList{u"A"_s, u"B"_s}));
        // Numbers 3 to 25 fill the store to 25 slots.
        for (int i = 3; i <= 25; ++i)
            QCOMPARE(store.offer(QString::number(i)), SlotStore::Offer::Stored);
        QCOMPARE(store.offer(u"26th"_s), SlotStore::Offer::Full);
        QCOMPARE(store.count(), 25);
        // Slots are numbered from 1: removing slot 1 drops A, B moves to slot 1 and the freed
        // place is taken at the end, so the new text becomes slot 25.
        QVERIFY(store.remove(1));
        QCOMPARE(store.offer(u"26th"_s), SlotStore::Offer::Stored);
        QCOMPARE(store.text(25), u"26th"_s);
        QCOMPARE(store.text(1), u"B"_s);
    }

    void removeSlot_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("middle of three") << 2 << QStringList{u"1"_s, u"3"_s};
        QTest::newRow("last") << 3 << QStringList{u"1"_s, u"2"_s};
        // Slot numbers outside 1 to count leave the store as it was.
        QTest::newRow("zero names no slot") << 0 << QStringList{u"1"_s, u"2"_s, u"3"_s};
        QTest::newRow("past the last") << 4 << QStringList{u"1"_s, u"2"_s, u"3"_s};
    }
    void removeSlot()
    {
        QFETCH(int, k);
        QFETCH(QStringList, left);
        SlotStore store;
        for (const QString &t : {u"1"_s, u"2"_s, u"3"_s})
            store.offer(t);
        // Slots are numbered from 1: removing slot 2 drops "2" and the later slots move up.
        store.remove(k);
        QCOMPARE(store.texts(), left);
    }

    void slotNumber_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("expected"); // 0: names no slot
        QTest::newRow("a used slot") << u"2"_s << 2;
        QTest::newRow("zero") << u"0"_s << 0;
        QTest::newRow("text") << u"二"_s << 0;
        // The text must be a number from 1 to the count given (3 here); zero, a Chinese numeral
        // and 4 all give no value, read as 0.
        QTest::newRow("too large") << u"4"_s << 0;
    }
    void slotNumber()
    {
        QFETCH(QString, box);
        QFETCH(int, expected);
        QCOMPARE(clipboard::slotNumber(box, 3).value_or(0), expected);
    }

    void slotCaption_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        // Leading blanks are skipped. The caption is cut to 16 bytes, with two bytes per Chinese
        // character, so eight fit, and ".." is added.
        QTest::newRow("eight Chinese characters after blanks") << u"   十二个汉字的长标题文字"_s << u"十二个汉字的长标.."_s;
        // Byte 16 falls in the middle of 标: the character is left out, never cut in half.
        QTest::newRow("cut on a character boundary") << u"a十二个汉字的长标题"_s << u"a十二个汉字的长.."_s;
        QTest::newRow("ASCII") << u"abcdefghijklmnopqrs"_s << u"abcdefghijklmnop.."_s;
        // 12 ASCII bytes plus the four-byte character make exactly 16, so it is kept whole.
        QTest::newRow("four-byte character fits whole") << u"abcdefghijkl𠀀x"_s << u"abcdefghijkl𠀀.."_s;
        // CR and LF each become a blank; ".." is added even though this text is far shorter than
        // 16 bytes.
        QTest::newRow("line break reads as a blank") << u"甲\r\n乙"_s << u"甲  乙.."_s;
    }
    void slotCaption()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QCOMPARE(clipboard::slotCaption(text), caption);
    }

    void basketInsertion_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<bool>("breakAfter");
        QTest::addColumn<bool>("gathering");
        QTest::addColumn<QString>("expected");
        // breakAfter adds an empty line after the drop.
        QTest::newRow("empty line between drops") << QString() << u"甲"_s << true << false << u"甲\r\n\r\n"_s;
        QTest::newRow("no breaks") << QString() << u"甲"_s << false << false << u"甲"_s;
        // The selection is kept in front; the dropped text loses its leading blanks but keeps its
        // trailing one.
        QTest::newRow("selection kept, leading blanks gone") << u"词"_s << u"  乙 "_s << false << false << u"词乙 "_s;
        // While gathering for files, breakAfter adds a single CRLF instead of two.
        QTest::newRow("one break while gathering for files") << QString() << u"甲"_s << true << true << u"甲\r\n"_s;
    }
    void basketInsertion()
    {
        QFETCH(QString, selection);
        QFETCH(QString, dropped);
        QFETCH(bool, breakAfter);
        QFETCH(bool, gathering);
        QFETCH(QString, expected);
        QCOMPARE(clipboard::basketInsertion(selection, dropped, breakAfter, gathering), expected);
    }

    void readPhrases_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("phrases");
        // This row's bytes are in a legacy codepage and are read back as the two phrases; the
        // empty line between them is skipped.
        QTest::newRow("empty line skipped") << "\xc4\xfa\xba\xc3\r\n\r\n\xb4\xcb\xd6\xc2\xbe\xb4\xc0\xf1\r\n"_ba
                                            << QStringList{u"您好"_s, u"此致敬礼"_s};
        // A lone CR ends a line like CRLF, and a line of blanks is kept as a phrase rather than
        // treated as empty.
        QTest::newRow("CR alone ends a line, blanks are a phrase") << "a\rb\r\n  \r\n"_ba << QStringList{u"a"_s, u"b"_s, u"  "_s};
        // A repeat is dropped and the first occurrence keeps its place.
        QTest::newRow("repeat skipped") << "a\r\nb\r\na\r\n"_ba << QStringList{u"a"_s, u"b"_s};
    }
    void readPhrases()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, phrases);
        QCOMPARE(clipboard::readPhrases(bytes), phrases);
    }

    void writePhrases()
    {
        // Each phrase is encoded in the given codepage and followed by CRLF, the last one too.
        QCOMPARE(clipboard::writePhrases({u"您好"_s, u"a"_s}, document::CodePage::Gb18030), "\xc4\xfa\xba\xc3\r\na\r\n"_ba);
    }

    void phraseToAdd_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("phrase");
        // 50 characters is the longest phrase accepted.
        const QString fifty = QString(50, u'字');
        QTest::newRow("empty clipboard") << QString() << int(PhraseAddition::EmptyClipboard) << QString();
        QTest::newRow("50 characters") << fifty << int(PhraseAddition::Added) << fifty;
        // 49 characters plus CR and LF make 51, so the length is checked before the breaks are
        // removed.
        QTest::newRow("51 counted before breaks go") << QString(49, u'字') + u"\r\n"_s << int(PhraseAddition::TooLong) << QString();
        // Line breaks are removed and the surrounding blanks trimmed, so " 祝\r\n好\n " becomes 祝好.
        QTest::newRow("breaks removed, blanks trimmed") << u" 祝\r\n好\n "_s << int(PhraseAddition::Added) << u"祝好"_s;
        // "您好 " is treated as a duplicate of the listed " 您好", whose blank is on the other side,
        // and the result is Nothing.
        QTest::newRow("duplicate after trimming") << u"您好 "_s << int(PhraseAddition::Nothing) << QString();
        QTest::newRow("only blanks") << u"  "_s << int(PhraseAddition::Nothing) << QString();
    }
    void phraseToAdd()
    {
        QFETCH(QString, clip);
        QFETCH(int, kind);
        QFETCH(QString, phrase);
        // Every row checks against the same two existing phrases.
        const PhraseAddition a = clipboard::phraseToAdd(clip, {u" 您好"_s, u"此致敬礼"_s});
        QCOMPARE(int(a.kind), kind);
        QCOMPARE(a.phrase, phrase);
    }
};

// Only pure functions and value types are tested, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestClipboardRules)
#include "tst_clipboardrules.moc"
