// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/pinyinwordlist.h"
#include "textops/pinyinwords.h"

#include <QTest>

#include <string_view>

using namespace Qt::StringLiterals;

class TestPinyinWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sentences whose polyphonic characters only their word can tell apart.
    void readsByWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pinyin");
        QTest::newRow("bank, not walk") << u"我去银行取钱"_s << u"wo qu yin hang qu qian "_s;
        QTest::newRow("ground") << u"书掉在地上"_s << u"shu diao zai di shang "_s;
        QTest::newRow("buddha") << u"佛法无边"_s << u"fo fa wu bian "_s;
        QTest::newRow("liao in a word, le alone") << u"一目了然了"_s << u"yi mu liao ran le "_s;
        QTest::newRow("doubled chong") << u"困难重重"_s << u"kun nan chong chong "_s;
        QTest::newRow("music") << u"我喜欢音乐"_s << u"wo xi huan yin yue "_s;
        QTest::newRow("sleep") << u"该睡觉了"_s << u"gai shui jiao le "_s;
        QTest::newRow("pay back") << u"借钱要还钱"_s << u"jie qian yao huan qian "_s;
        QTest::newRow("du in city, dou in all") << u"都市生活,我们都是学生"_s << u"du shi sheng huo ,wo men dou shi xue sheng "_s;
        QTest::newRow("cheap") << u"这件衣服很便宜"_s << u"zhe jian yi fu hen pian yi "_s;
        QTest::newRow("di twice") << u"的确是目的地"_s << u"di que shi mu di di "_s;
        QTest::newRow("biography") << u"他写了一本传记"_s << u"ta xie le yi ben zhuan ji "_s;
        QTest::newRow("runs apart at punctuation and letters")
            << u"银行,A行"_s << u"yin hang ,Axing "_s;
        QTest::newRow("u with dots") << u"女儿的绿裙子"_s << u"nü er de lü qun zi "_s;
    }
    void readsByWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, pinyin);
        QCOMPARE(textops::annotatePinyinByWords(text, {}, false), text + pinyin);
    }

    // A character no word takes: its reading as a word on its own, else the table's, else none.
    void charactersOutsideWords_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tones");
        QTest::addColumn<QString>("pinyin");
        QTest::newRow("its most frequent reading") << QString() << u"行"_s << false << u"xing "_s;
        QTest::newRow("the table for one the list lacks") << u"𠀀he\r\n"_s << u"𠀀"_s << false << u"he "_s;
        QTest::newRow("Unihan's tone for the table's reading") << u"𠀀he\r\n"_s << u"𠀀"_s << true << u"hē "_s;
        QTest::newRow("the table cannot overrule a word") << u"行xing\r\n"_s << u"银行"_s << false << u"yin hang "_s;
        QTest::newRow("in no list at all") << QString() << u"𠀀中"_s << false << u"𠀀zhong "_s;
        QTest::newRow("letters by the table") << u"aA\r\n"_s << u"a中"_s << false << u"A zhong "_s;
    }
    void charactersOutsideWords()
    {
        QFETCH(QString, table);
        QFETCH(QString, text);
        QFETCH(bool, tones);
        QFETCH(QString, pinyin);
        QCOMPARE(textops::annotatePinyinByWords(text, textops::PinyinTable::parse(table), tones), text + pinyin);
    }

    // Each character stands under the syllable its word gave it, with or without tone marks.
    void spacedLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tones");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hang, not xing")
            << u"去银行\r\n"_s << false << u"qu yin hang\r\n去 银   行\r\n"_s;
        QTest::newRow("tone marks take no column")
            << u"绿银行\r\n"_s << true << u"lǜ yín háng\r\n绿 银   行\r\n"_s;
        QTest::newRow("second line, word across no break")
            << u"银\r\n行走"_s << false << u"yin\r\n银\r\n\r\nxing zou\r\n 行  走"_s;
    }
    void spacedLines()
    {
        QFETCH(QString, text);
        QFETCH(bool, tones);
        QFETCH(QString, expected);
        QCOMPARE(textops::annotatePinyinByWords(text, {}, tones), expected);
    }

    void tones_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pinyin");
        QTest::newRow("words") << u"中文"_s << u"zhōng wén "_s;
        QTest::newRow("u with dots keeps them") << u"女儿去旅行"_s << u"nǚ ér qù lǚ xíng "_s;
        QTest::newRow("nue is nüe") << u"侵略"_s << u"qīn lüè "_s;
        QTest::newRow("neutral tones unmarked") << u"我的桌子"_s << u"wǒ de zhuō zi "_s;
        QTest::newRow("particle le") << u"走了"_s << u"zǒu le "_s;
    }
    void tones()
    {
        QFETCH(QString, text);
        QFETCH(QString, pinyin);
        QCOMPARE(textops::annotatePinyinByWords(text, {}, true), text + pinyin);
    }

    // Where the mark goes.
    void toneMarked_data()
    {
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<QString>("marked");
        QTest::newRow("a before others") << u"hao3"_s << u"hǎo"_s;
        QTest::newRow("e before others") << u"xue2"_s << u"xué"_s;
        QTest::newRow("o of ou") << u"gou3"_s << u"gǒu"_s;
        QTest::newRow("last of iu") << u"liu2"_s << u"liú"_s;
        QTest::newRow("last of ui") << u"gui4"_s << u"guì"_s;
        QTest::newRow("u with dots") << u"lv4"_s << u"lǜ"_s;
        QTest::newRow("no vowel") << u"n2"_s << u"ń"_s;
        QTest::newRow("neutral") << u"ma5"_s << u"ma"_s;
        QTest::newRow("unknown tone") << u"nv"_s << u"nü"_s;
    }
    void toneMarked()
    {
        QFETCH(QString, numbered);
        QFETCH(QString, marked);
        QCOMPARE(textops::toneMarked(numbered), marked);
    }

    // A supplementary character inside a run is one character, never half a word.
    void cutsKeepPairs()
    {
        const QString run = u"银行𠀀行走"_s;
        qsizetype total = 0;
        for (qsizetype length : textops::wordLengths(run)) {
            QVERIFY(!run[total + length - 1].isHighSurrogate());
            total += length;
        }
        QCOMPARE(total, run.size());
    }

    // The search narrows by UTF-16 units: a row out of that order would never be found.
    void wordTableInUnitOrder()
    {
        using namespace textops::pinyindata;
        QVERIFY(kWordCount > 10000);
        const auto textOf = [](std::size_t i) { return std::u16string_view(kWordText + kWords[i].text, kWords[i].length); };
        for (std::size_t i = 1; i < kWordCount; ++i) {
            if (!(textOf(i - 1) < textOf(i)))
                QFAIL(qPrintable(u"row %1 out of order"_s.arg(i)));
        }
    }

    // The lists' spellings and Unihan's fields as the word table is built from them.
    void sourceSyllables_data()
    {
        QTest::addColumn<QString>("syllable");
        QTest::addColumn<QString>("table");
        QTest::newRow("marked") << u"háng"_s << u"hang2"_s;
        QTest::newRow("unmarked is neutral") << u"de"_s << u"de5"_s;
        QTest::newRow("u with dots and mark") << u"lǜ"_s << u"lv4"_s;
        QTest::newRow("capital") << u"Zhōng"_s << u"zhong1"_s;
        QTest::newRow("not pinyin") << u"ê̄"_s << QString();
    }
    void sourceSyllables()
    {
        QFETCH(QString, syllable);
        QFETCH(QString, table);
        QCOMPARE(textops::numberedSyllable(syllable), table);
    }

    void unihanFields()
    {
        const QString readings = u"U+884C\tkHanyuPinyin\t20811.060:háng,xìng,xíng\n"
                                 u"U+884C\tkMandarin\txíng\n"
                                 u"U+884C\tkXHC1983\t0442.080:háng 1290.030:xíng\n"
                                 u"U+884C\tkHanyuPinlu\txíng(2943) háng(218)\n"_s;
        const textops::UnihanReadings r = textops::unihanReadings(readings).at(U'行');
        QCOMPARE(r.ordered, (QStringList{u"xing2"_s, u"hang2"_s, u"xing4"_s}));
        // The historical dictionary's xìng is no reading of today's standard.
        QCOMPARE(r.mainland, (QStringList{u"xing2"_s, u"hang2"_s}));
        QCOMPARE(r.neutralShare, 0.0);
        // The count orders the readings, whatever order the field lists them in, and tells how
        // often the character is neutral.
        const textops::UnihanReadings zi = textops::unihanReadings(u"U+5B50\tkHanyuPinlu\tzǐ(1114) zi(6853)\n"_s).at(U'子');
        QCOMPARE(zi.ordered, (QStringList{u"zi5"_s, u"zi3"_s}));
        QVERIFY(qAbs(zi.neutralShare - 6853.0 / 7967) < 1e-9);
    }

    void rimeLines()
    {
        const QString dict = u"# comment\n---\nname: x\n...\n\n银行\tyin hang\t21172\n了\tle5\t95%\n東西\tdong1 xi5\n# x\n"_s;
        const QList<textops::DictionaryLine> lines = textops::parseRimeDictionary(dict);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].syllables, (QStringList{u"yin"_s, u"hang"_s}));
        QCOMPARE(lines[0].weight, 21172.0);
        QCOMPARE(lines[1].weight, 95.0);
        QVERIFY(!lines[2].weighted);
    }
};

QTEST_GUILESS_MAIN(TestPinyinWords)
#include "tst_pinyinwords.moc"
