// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/pinyinwordlist.h"
#include "textops/pinyinwords.h"

#include "fixtures.h"

#include <QTest>

#include <string_view>

using namespace Qt::StringLiterals;

// Exercises word-based pinyin annotation together with its helpers: the parser for the user's word
// file, tone marking, syllable normalisation, the generated word table and the Unihan and Rime
// source parsers.
class TestPinyinWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sentences whose polyphonic characters only their word can tell apart.
    void readsByWord_data()
    {
        // With tones off and no line break, the text comes back followed by one unmarked syllable
        // and a space per Chinese character. Other characters are copied without a space.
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
        // The same character reads du inside 都市 and dou inside 都是, so the word chosen decides the
        // reading.
        QTest::newRow("du in city, dou in all") << u"都市生活,我们都是学生"_s << u"du shi sheng huo ,wo men dou shi xue sheng "_s;
        QTest::newRow("cheap") << u"这件衣服很便宜"_s << u"zhe jian yi fu hen pian yi "_s;
        QTest::newRow("di twice") << u"的确是目的地"_s << u"di que shi mu di di "_s;
        QTest::newRow("biography") << u"他写了一本传记"_s << u"ta xie le yi ben zhuan ji "_s;
        // The comma and the letter end a run, so the second 行 belongs to no word with 银 and falls
        // back to xing.
        QTest::newRow("runs apart at punctuation and letters")
            << u"银行,A行"_s << u"yin hang ,Axing "_s;
        QTest::newRow("u with dots") << u"女儿的绿裙子"_s << u"nü er de lü qun zi "_s;
    }
    void readsByWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, pinyin);
        // An empty table is passed, so every reading here comes from the built-in word data.
        QCOMPARE(textops::annotatePinyinByWords(text, {}, false), text + pinyin);
    }

    // Readings as a dictionary gives them: words and short sentences that read wrongly before, and
    // the checked list of tests/data/pinyin (its sources in tests/data/README.md).
    void dictionaryReadings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pinyin");
        QTest::newRow("yang in a word") << u"怎么样"_s << u"zěn me yàng"_s;
        QTest::newRow("yang in zheyang") << u"这样"_s << u"zhè yàng"_s;
        QTest::newRow("yang alone, its most frequent reading") << u"样"_s << u"yàng"_s;
        QTest::newRow("hair, neutral") << u"头发"_s << u"tóu fa"_s;
        QTest::newRow("haircut, fa4 not Taiwan's fa3") << u"理发"_s << u"lǐ fà"_s;
        QTest::newRow("dei, must") << u"我得走了"_s << u"wǒ děi zǒu le"_s;
        QTest::newRow("de after a verb") << u"跑得快"_s << u"pǎo de kuài"_s;
        QTest::newRow("huan, give back") << u"还给我"_s << u"huán gěi wǒ"_s;
        QTest::newRow("friend") << u"朋友"_s << u"péng you"_s;
        QTest::newRow("like") << u"喜欢"_s << u"xǐ huan"_s;
        QTest::newRow("rest") << u"休息"_s << u"xiū xi"_s;
        QTest::newRow("where, erhua") << u"哪儿"_s << u"nǎ r"_s;
        QTest::newRow("here, erhua") << u"这儿"_s << u"zhè r"_s;
        const QString list = QString::fromUtf8(test::fixtureBytes(u"pinyin/dictionary-readings.txt"_s));
        int rows = 0;
        // Lines are split on LF only. trimmed() then removes a trailing CR from the reading, so
        // the fixture may use either line ending.
        for (QStringView line : QStringView(list).split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(u'#'))
                continue;
            // The word is everything before the first space, and the reading is the rest, trimmed.
            const qsizetype blank = line.indexOf(u' ');
            const QString word = line.left(blank).toString();
            // Naming each row after its word lets a failure point at the fixture entry.
            QTest::newRow(qPrintable(u"list: "_s + word)) << word << line.mid(blank + 1).trimmed().toString();
            ++rows;
        }
        // A missing or truncated fixture would add few or no rows and pass silently, so at least
        // 80 are required.
        QVERIFY(rows >= 80);
    }
    void dictionaryReadings()
    {
        QFETCH(QString, text);
        QFETCH(QString, pinyin);
        // With tones on, the output is the text, the marked syllables separated by single spaces,
        // and one trailing space. The data rows omit that space, so it is appended here.
        QCOMPARE(textops::annotatePinyinByWords(text, {}, true), text + pinyin + u' ');
    }

    // Each context rule where it applies, and beside it a setting where it must not.
    void contextRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pinyin");
        QTest::newRow("dei after a subject, before a verb") << u"你得去"_s << u"nǐ děi qù"_s;
        QTest::newRow("dei after an adverb") << u"就得要"_s << u"jiù děi yào"_s;
        QTest::newRow("juede before yao stays de") << u"觉得要"_s << u"jué de yào"_s;
        QTest::newRow("de between verb and complement") << u"看得见"_s << u"kàn de jiàn"_s;
        // In 不得不 the middle 得 stays dé, although "dei after an adverb" would otherwise fit the
        // pattern.
        QTest::newRow("budebu keeps de2") << u"不得不"_s << u"bù dé bù"_s;
        QTest::newRow("de after a single verb") << u"说得好"_s << u"shuō de hǎo"_s;
        QTest::newRow("de after a word") << u"高兴得跳"_s << u"gāo xìng de tiào"_s;
        QTest::newRow("structural de") << u"我的书"_s << u"wǒ de shū"_s;
        QTest::newRow("adverbial de after a word") << u"高兴地说"_s << u"gāo xìng de shuō"_s;
        QTest::newRow("di after a measure") << u"这块地"_s << u"zhè kuài dì"_s;
        QTest::newRow("aspect zhe") << u"看着我"_s << u"kàn zhe wǒ"_s;
        QTest::newRow("zhao in zhaoji") << u"着急"_s << u"zháo jí"_s;
        QTest::newRow("zhao after shui") << u"睡着了"_s << u"shuì zháo le"_s;
        QTest::newRow("aspect le") << u"吃了饭"_s << u"chī le fàn"_s;
        QTest::newRow("aspect guo after a verb") << u"我去过北京"_s << u"wǒ qù guo běi jīng"_s;
        QTest::newRow("verb guo after a subject") << u"他过了河"_s << u"tā guò le hé"_s;
        QTest::newRow("men") << u"他们"_s << u"tā men"_s;
        QTest::newRow("me") << u"什么"_s << u"shén me"_s;
        QTest::newRow("ma") << u"好吗"_s << u"hǎo ma"_s;
        QTest::newRow("ne") << u"你呢"_s << u"nǐ ne"_s;
        QTest::newRow("ba in a word of the list") << u"走吧"_s << u"zǒu ba"_s;
        // 吧 reads ba only in a word of the list, so in 酒吧 it keeps bā.
        QTest::newRow("ba1 of a bar stays") << u"酒吧"_s << u"jiǔ bā"_s;
        QTest::newRow("a") << u"好啊"_s << u"hǎo a"_s;
        QTest::newRow("suffix zi") << u"桌子"_s << u"zhuō zi"_s;
        QTest::newRow("zi3 of a dictionary word stays") << u"电子"_s << u"diàn zǐ"_s;
        QTest::newRow("suffix tou") << u"里头"_s << u"lǐ tou"_s;
        QTest::newRow("a nodded head is tou2") << u"点点头"_s << u"diǎn diǎn tóu"_s;
        QTest::newRow("huan before shu") << u"还书"_s << u"huán shū"_s;
        QTest::newRow("huan in guihuan") << u"归还"_s << u"guī huán"_s;
        QTest::newRow("hai before you") << u"还有"_s << u"hái yǒu"_s;
        QTest::newRow("hai before zai") << u"他还在"_s << u"tā hái zài"_s;
        QTest::newRow("er after a syllable is r") << u"小狗儿"_s << u"xiǎo gǒu r"_s;
        QTest::newRow("er of a word stays er") << u"儿子"_s << u"ér zi"_s;
        QTest::newRow("bu inside a verb and complement") << u"受不了"_s << u"shòu bu liǎo"_s;
        QTest::newRow("bu of a four-character word keeps bu4") << u"一不小心"_s << u"yī bù xiǎo xīn"_s;
        QTest::newRow("doubled verb") << u"想想"_s << u"xiǎng xiang"_s;
        QTest::newRow("doubled adverb keeps its tone") << u"常常"_s << u"cháng cháng"_s;
    }
    void contextRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, pinyin);
        QCOMPARE(textops::annotatePinyinByWords(text, {}, true), text + pinyin + u' ');
    }

    // The user's words are words of the cut, preferred to the list's, and no rule changes them.
    void ownWords_data()
    {
        QTest::addColumn<QString>("words");
        // Each words line holds a word, whitespace and one syllable per character, given in tone
        // marks or tone digits. A syllable with neither is neutral.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pinyin");
        QTest::newRow("corrects a word of the list") << u"朝阳 zhāo yáng\n"_s << u"朝阳"_s << u"zhāo yáng"_s;
        QTest::newRow("tone digits, no mark is neutral") << u"朝阳 zhao1 yang\n"_s << u"朝阳"_s << u"zhāo yang"_s;
        QTest::newRow("rules leave it alone") << u"了了 liǎo liǎo"_s << u"了了"_s << u"liǎo liǎo"_s;
        // 朝阳 is defined but does not occur in the text, so the rules read 了了 as le le.
        QTest::newRow("without it the rules apply") << u"朝阳 zhāo yáng"_s << u"了了"_s << u"le le"_s;
        QTest::newRow("a word across the list's words")
            << u"长江大桥 cháng jiāng dà qiáo\r\n"_s << u"南京长江大桥"_s << u"nán jīng cháng jiāng dà qiáo"_s;
        // The leading U+FEFF is skipped. A one-character word applies only where that character
        // stands alone, so 样 inside 这样 keeps the list's yàng.
        QTest::newRow("a single character where it stands alone") << u"\uFEFF样 yáng"_s << u"样,这样"_s << u"yáng ,zhè yàng"_s;
        // Comment and blank lines are skipped, and tabs or repeated spaces separate fields. Of the
        // two lines for 朝阳, the later one is used.
        QTest::newRow("comments, blanks and the last line win")
            << u"# 注\n\n  朝阳\tzhāo  yáng \n朝阳 cháo yáng\n"_s << u"朝阳"_s << u"cháo yáng"_s;
    }
    void ownWords()
    {
        QFETCH(QString, words);
        QFETCH(QString, text);
        QFETCH(QString, pinyin);
        QList<textops::PinyinWords::Problem> problems;
        const textops::PinyinWords own = textops::PinyinWords::parse(words, &problems);
        // Every row is well-formed, so the parse must report no problem.
        QVERIFY(problems.isEmpty());
        QCOMPARE(textops::annotatePinyinByWords(text, {}, true, own), text + pinyin + u' ');
    }

    // A line that is no word and reading is reported by its number.
    void ownWordProblems_data()
    {
        using Problem = textops::PinyinWords::Problem;
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("what");
        // The problem text is the word when the syllable count is wrong, and the offending
        // syllable when a syllable is not pinyin.
        QTest::newRow("too few syllables") << u"头发 tóu"_s << int(Problem::SyllableCount) << u"头发"_s;
        QTest::newRow("too many syllables") << u"头发 tou fa a"_s << int(Problem::SyllableCount) << u"头发"_s;
        QTest::newRow("not a syllable") << u"头发 tou fx"_s << int(Problem::NotPinyin) << u"fx"_s;
        // Tone digit 6 is rejected even though the rest of the syllable is valid.
        QTest::newRow("tone digit out of range") << u"头发 tou2 fa6"_s << int(Problem::NotPinyin) << u"fa6"_s;
        QTest::newRow("letters as the word") << u"ABC a b c"_s << int(Problem::NotChinese) << u"ABC"_s;
        QTest::newRow("no reading") << u"头发"_s << int(Problem::NoReading) << u"头发"_s;
    }
    void ownWordProblems()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(QString, what);
        QList<textops::PinyinWords::Problem> problems;
        // The tested line comes fourth, after a comment, a good word and a blank line, so problem
        // numbers must count comment and blank lines and start at 1.
        const QString file = u"# 注\r\n朝阳 zhāo yáng\r\n\r\n"_s + line + u"\r\n银行 yín háng"_s;
        const textops::PinyinWords own = textops::PinyinWords::parse(file, &problems);
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems[0].line, 4);
        QCOMPARE(int(problems[0].kind), kind);
        QCOMPARE(problems[0].text, what);
        // describe must begin with the line number and the problem text in Chinese quotation
        // marks.
        QVERIFY(textops::describe(problems[0]).startsWith(u"第4行：“"_s + what + u"”"_s));
        // The good lines around it still count.
        QCOMPARE(own.size(), 2);
    }

    // A character no word takes: its reading as a word on its own, else the table's, else none.
    void charactersOutsideWords_data()
    {
        // Each row checks where a character outside every word gets its reading from.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tones");
        QTest::addColumn<QString>("pinyin");
        QTest::newRow("its most frequent reading") << QString() << u"行"_s << false << u"xing "_s;
        QTest::newRow("the table for one the list lacks") << u"𠀀he\r\n"_s << u"𠀀"_s << false << u"he "_s;
        // The table gives the toneless reading, and with tones on, the mark comes from the Unihan
        // reading that matches it.
        QTest::newRow("Unihan's tone for the table's reading") << u"𠀀he\r\n"_s << u"𠀀"_s << true << u"hē "_s;
        QTest::newRow("the table cannot overrule a word") << u"行xing\r\n"_s << u"银行"_s << false << u"yin hang "_s;
        // 𠀀 is in neither the list nor the empty table, so it passes through with no syllable,
        // while 中 still reads zhong.
        QTest::newRow("in no list at all") << QString() << u"𠀀中"_s << false << u"𠀀zhong "_s;
        // The table also maps letters: "a" maps to "A", which is printed like a syllable with its
        // trailing space.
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
        // With a line break, each line becomes a pinyin line over a spaced line. In these rows
        // each character starts at its syllable's column plus half the letters beyond two, rounded
        // down. So with "qu yin hang", 去 sits at 0, 银 at 3 and 行 at 7 + 1 = 8.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tones");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hang, not xing")
            << u"去银行\r\n"_s << false << u"qu yin hang\r\n去 银   行\r\n"_s;
        QTest::newRow("tone marks take no column")
            << u"绿银行\r\n"_s << true << u"lǜ yín háng\r\n绿 银   行\r\n"_s;
        // A word cannot run across a break, so 行 on the second line joins 走 and reads xing. The
        // last line has no break, so its output has none either.
        QTest::newRow("second line, word across no break")
            << u"银\r\n行走"_s << false << u"yin\r\n银\r\n\r\nxing zou\r\n 行  走"_s;
        // r and its space take the two columns of 儿.
        QTest::newRow("erhua r over er")
            << u"哪儿\r\n一会儿\r\n"_s << true << u"nǎ r\r\n哪 儿\r\n\r\nyī huì r\r\n一 会  儿\r\n"_s;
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
        // The spelling "nue" comes out as "nüe" with the mark.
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
        // The rows show where the mark goes: a or e takes it first, o takes it in "ou", and
        // otherwise the last vowel of "iu" or "ui" takes it. v becomes ü, a syllable without
        // vowels marks n, tone 5 gets no mark, and a missing digit gets no mark but still turns v
        // into ü.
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
        // wordLengths splits the run into pieces measured in UTF-16 units. No piece may end on a
        // high surrogate, and together they must cover the whole run.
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
        // More than 10000 rows rules out an empty or truncated table passing the order check
        // trivially.
        QVERIFY(kWordCount > 10000);
        // Each row holds an offset and a length into the shared kWordText buffer.
        const auto textOf = [](std::size_t i) { return std::u16string_view(kWordText + kWords[i].text, kWords[i].length); };
        for (std::size_t i = 1; i < kWordCount; ++i) {
            // The comparison is strict, so two equal neighbouring rows fail as well. Comparing
            // char16_t units sorts surrogates below U+E000 to U+FFFF, which differs from code
            // point order.
            if (!(textOf(i - 1) < textOf(i)))
                QFAIL(qPrintable(u"row %1 out of order"_s.arg(i)));
        }
    }

    // The lists' spellings and Unihan's fields as the word table is built from them.
    void sourceSyllables_data()
    {
        // numberedSyllable gives lowercase letters with a tone digit, v for ü and 5 for no mark.
        // Text that is not pinyin gives an empty string.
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
        // The four fields list 行's readings in different orders, one of them a historical
        // dictionary's.
        const QString readings = u"U+884C\tkHanyuPinyin\t20811.060:háng,xìng,xíng\n"
                                 u"U+884C\tkMandarin\txíng\n"
                                 u"U+884C\tkXHC1983\t0442.080:háng 1290.030:xíng\n"
                                 u"U+884C\tkHanyuPinlu\txíng(2943) háng(218)\n"_s;
        const textops::UnihanReadings r = textops::unihanReadings(readings).at(U'行');
        // The kHanyuPinlu counts (2943 for xíng, 218 for háng) put xing2 before hang2, and xing4
        // follows from the other fields.
        QCOMPARE(r.ordered, (QStringList{u"xing2"_s, u"hang2"_s, u"xing4"_s}));
        // The historical dictionary's xìng is no reading of today's standard.
        QCOMPARE(r.mainland, (QStringList{u"xing2"_s, u"hang2"_s}));
        // None of the counted readings is neutral, so the share is exactly zero.
        QCOMPARE(r.neutralShare, 0.0);
        // The count orders the readings, whatever order the field lists them in, and tells how
        // often the character is neutral.
        const textops::UnihanReadings zi = textops::unihanReadings(u"U+5B50\tkHanyuPinlu\tzǐ(1114) zi(6853)\n"_s).at(U'子');
        QCOMPARE(zi.ordered, (QStringList{u"zi5"_s, u"zi3"_s}));
        // The neutral count 6853 over the total 1114 + 6853 = 7967 gives about 0.86, compared with
        // a tolerance because it is a floating-point value.
        QVERIFY(qAbs(zi.neutralShare - 6853.0 / 7967) < 1e-9);
    }

    void rimeLines()
    {
        // The header between "---" and "..." is skipped, along with comments and blank lines,
        // leaving three tab-separated entries: word, syllables and an optional weight.
        const QString dict = u"# comment\n---\nname: x\n...\n\n银行\tyin hang\t21172\n了\tle5\t95%\n東西\tdong1 xi5\n# x\n"_s;
        const QList<textops::DictionaryLine> lines = textops::parseRimeDictionary(dict);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].syllables, (QStringList{u"yin"_s, u"hang"_s}));
        QCOMPARE(lines[0].weight, 21172.0);
        // The percent sign is dropped, so "95%" reads as 95.
        QCOMPARE(lines[1].weight, 95.0);
        // 東西 has no third field, so its entry is marked unweighted.
        QVERIFY(!lines[2].weighted);
    }
};

QTEST_GUILESS_MAIN(TestPinyinWords)
#include "tst_pinyinwords.moc"
