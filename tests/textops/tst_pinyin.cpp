// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/pinyin.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Two entries, as small as a table can be and still show alignment.
const QString kTwoEntries = u"中zhong\r\n文wen\r\n"_s;

} // namespace

class TestPinyin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A selection without line breaks comes back followed by each character's pinyin plus a space,
    // and characters without an entry are copied as they are. So "A中,1" gains "A", "zhong ", ","
    // and "1". A selection with breaks turns each line into a pinyin line over a spaced copy, with
    // an empty line between pairs.
    void annotate_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one line gets its pinyin appended")
            << kTwoEntries << u"中文"_s << u"中文zhong wen "_s;
        QTest::newRow("characters without entry pass through")
            << kTwoEntries << u"A中,1"_s << u"A中,1Azhong ,1"_s;
        QTest::newRow("lines become pinyin over spaced line")
            << kTwoEntries << u"中文\r\n文\r\n"_s
            << u"zhong wen\r\n  中  文\r\n\r\nwen\r\n文\r\n"_s;
        // In the spaced line each character is two columns wide, centred under its syllable and
        // the space after it.
        QTest::newRow("five letters take two spaces each side")
            << kTwoEntries << u"x中x\r\n"_s << u"xzhong x\r\nx  中  x\r\n"_s;
        QTest::newRow("one-letter pinyin takes no spaces")
            << u"阿a\r\n"_s << u"阿阿\r\n"_s << u"a a\r\n阿阿\r\n"_s;
        // "shuangg" plus its space is eight columns, and the two-column character leaves six, so
        // three spaces go on each side. The trailing spaces after the last character are dropped.
        QTest::newRow("seven letters")
            << u"双shuangg\r\n"_s << u"双双\r\n"_s << u"shuangg shuangg\r\n   双      双\r\n"_s;
        QTest::newRow("second entry: first pinyin, both spacings")
            << u"中zhong\r\n中zh\r\n"_s << u"中x\r\n"_s << u"zhong x\r\n  中   x\r\n"_s;
        // The final line has no break in the input, so its spaced line ends without CR LF too.
        QTest::newRow("last line without break is converted too")
            << kTwoEntries << u"中\r\n文"_s << u"zhong\r\n  中\r\n\r\nwen\r\n文"_s;
        // The empty input line merges into the blank line that already separates the pairs, so the
        // output matches the one without it.
        QTest::newRow("empty line stays one empty line")
            << kTwoEntries << u"中\r\n\r\n文\r\n"_s << u"zhong\r\n  中\r\n\r\nwen\r\n文\r\n"_s;
        QTest::newRow("supplementary character")
            << u"𠀀he\r\n"_s << u"𠀀"_s << u"𠀀he "_s;
        // Lines ended by LF alone still produce CR LF in the output.
        QTest::newRow("LF line ends of a file")
            << kTwoEntries << u"中\n文\n"_s << u"zhong\r\n  中\r\n\r\nwen\r\n文\r\n"_s;
    }
    void annotate()
    {
        QFETCH(QString, table);
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        QCOMPARE(textops::annotatePinyin(selection, textops::PinyinTable::parse(table)), expected);
    }

    // Size counts the entries parsed, and pinyinOfZhong is the reading found for 中. The empty
    // string stands for no entry.
    void tableLines_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("pinyinOfZhong");
        QTest::newRow("spaces trimmed, blank lines skipped") << u"  中zhong  \r\n\r\n   \r\n文wen"_s << 2 << u"zhong"_s;
        // A repeated character is not counted twice, and only its first reading is kept.
        QTest::newRow("first entry wins") << u"中zhong\r\n中zhòng\r\n"_s << 1 << u"zhong"_s;
        QTest::newRow("empty file") << QString() << 0 << QString();
    }
    void tableLines()
    {
        QFETCH(QString, table);
        QFETCH(int, size);
        QFETCH(QString, pinyinOfZhong);
        const textops::PinyinTable t = textops::PinyinTable::parse(table);
        QCOMPARE(t.size(), size);
        const textops::PinyinTable::Entry *e = t.find(U'中');
        // find returns null when the character has no entry, which compares against an empty
        // QString.
        QCOMPARE(e ? e->pinyin : QString(), pinyinOfZhong);
    }

    // Only kMandarin fields produce entries. Each entry takes the first of the space-separated
    // readings, with tone marks removed but ü kept. Lines come out in code point order, each ended
    // by CR LF.
    void fromUnihan_data()
    {
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("table");
        QTest::newRow("tone mark removed") << u"U+4E2D\tkMandarin\tzhōng\n"_s << u"中zhong\r\n"_s;
        QTest::newRow("first of two readings") << u"U+884C\tkMandarin\txíng háng\n"_s << u"行xing\r\n"_s;
        QTest::newRow("umlaut kept, tone dropped") << u"U+7EFF\tkMandarin\tlǜ\n"_s << u"绿lü\r\n"_s;
        QTest::newRow("syllabic n") << u"U+55EF\tkMandarin\tń\n"_s << u"嗯n\r\n"_s;
        QTest::newRow("other fields and comments ignored")
            << u"# Unihan_Readings.txt\nU+4E2D\tkCantonese\tzung1\nU+4E2D\tkDefinition\tcentral\n"_s << QString();
        // U+20000 is listed first but comes out after U+6587, because output follows code point
        // order.
        QTest::newRow("code point order, beyond the BMP")
            << u"U+20000\tkMandarin\thē\nU+6587\tkMandarin\twén\n"_s << u"文wen\r\n𠀀he\r\n"_s;
        QTest::newRow("malformed code point") << u"U+ZZ\tkMandarin\ta\nU+D800\tkMandarin\ta\n"_s << QString();
        // Code points that are not ideographs give no entry.
        QTest::newRow("no ideograph") << u"U+0041\tkMandarin\ta\nU+000D\tkMandarin\ta\n"_s << QString();
    }
    void fromUnihan()
    {
        QFETCH(QString, readings);
        QFETCH(QString, table);
        QCOMPARE(textops::pinyinTableFromUnihan(readings), table);
    }
};

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
