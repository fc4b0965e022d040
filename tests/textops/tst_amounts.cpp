// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/amounts.h"

#include <QTest>

using namespace Qt::StringLiterals;
using textops::AmountProblem;

class TestAmounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void amountInCapitals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        // A zero amount still names its unit: 0 gives 零元整, not an empty string.
        QTest::newRow("zero") << u"0"_s << u"零元整"_s;
        QTest::newRow("ten") << u"10"_s << u"壹拾元整"_s;
        // 101 has an inner zero in the tens place. It is read as one 零 between 佰 and 壹.
        QTest::newRow("zero inside a group") << u"101"_s << u"壹佰零壹元整"_s;
        // 1005 has two zeros in a row, but they produce a single 零.
        QTest::newRow("run of zeros, one ling") << u"1005"_s << u"壹仟零伍元整"_s;
        QTest::newRow("zero before tens") << u"1010"_s << u"壹仟零壹拾元整"_s;
        // 10010 splits into groups of four from the right: 1 | 0010. The leading zeros of the
        // lower group give one 零 after 万.
        QTest::newRow("zero across wan") << u"10010"_s << u"壹万零壹拾元整"_s;
        QTest::newRow("wan after tens") << u"100000"_s << u"壹拾万元整"_s;
        // 100000001 splits as 1 | 0000 | 0001. The all-zero wan group adds no 万, and one 零 covers
        // the whole gap.
        QTest::newRow("empty wan group dropped") << u"100000001"_s << u"壹亿零壹元整"_s;
        QTest::newRow("yi then wan") << u"100010000"_s << u"壹亿零壹万元整"_s;
        // 100000010000 splits as 1000 | 0001 | 0000. The 亿 group reads 壹仟, then a single 零
        // precedes 壹万.
        QTest::newRow("qian yi then wan") << u"100000010000"_s << u"壹仟亿零壹万元整"_s;
        // Sixteen digits is the longest accepted integer part. The fourth group up takes 兆.
        QTest::newRow("sixteen digits")
            << u"1234567890123456"_s << u"壹仟贰佰叁拾肆兆伍仟陆佰柒拾捌亿玖仟零壹拾贰万叁仟肆佰伍拾陆元整"_s;
        // 9999999999999999 is above 2^53, so a double cannot hold it exactly. Only a
        // digit-by-digit conversion gives nine nines in every place.
        QTest::newRow("sixteen nines, beyond a double")
            << u"9999999999999999"_s << u"玖仟玖佰玖拾玖兆玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整"_s;
        QTest::newRow("jiao and fen") << u"12.34"_s << u"壹拾贰元叁角肆分"_s;
        QTest::newRow("jiao only") << u"12.3"_s << u"壹拾贰元叁角整"_s;
        // With no jiao, a 零 stands between 元 and the fen.
        QTest::newRow("fen only") << u"12.05"_s << u"壹拾贰元零伍分"_s;
        // 1.999 keeps two decimals, 99, and drops the third without rounding up to 2.
        QTest::newRow("third decimal cut, not rounded") << u"1.999"_s << u"壹元玖角玖分"_s;
        QTest::newRow("below one yuan") << u"0.5"_s << u"零元伍角整"_s;
        QTest::newRow("group separator") << u"1,234"_s << u"壹仟贰佰叁拾肆元整"_s;
        QTest::newRow("trailing fraction zero") << u"12.30"_s << u"壹拾贰元叁角整"_s;
        QTest::newRow("point zero") << u"12.0"_s << u"壹拾贰元整"_s;
        // 12.305 is cut to 12.30. The zero fen is then dropped like any trailing zero, ending in
        // 整.
        QTest::newRow("cut leaves a zero fen") << u"12.305"_s << u"壹拾贰元叁角整"_s;
        QTest::newRow("cut leaves nothing") << u"12.001"_s << u"壹拾贰元整"_s;
        QTest::newRow("point without digits") << u"7."_s << u"柒元整"_s;
        QTest::newRow("no integer digits") << u".5"_s << u"零元伍角整"_s;
        // Surrounding ASCII spaces, a plus sign and leading zeros are all accepted and ignored.
        QTest::newRow("leading zeros and plus") << u" +007 "_s << u"柒元整"_s;
        // The exponent is applied before conversion: 1.5e3 is 1500.
        QTest::newRow("exponent") << u"1.5e3"_s << u"壹仟伍佰元整"_s;
        QTest::newRow("full-width digits") << u"１２．３４"_s << u"壹拾贰元叁角肆分"_s;
        // Zero stays zero however large the exponent, so this gives no TooLong.
        QTest::newRow("zero with huge exponent") << u"0e99999999999999999999"_s << u"零元整"_s;
    }
    // Each amount is checked through convertAmount and through the amountInCapitals shortcut.
    void amountInCapitals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        const textops::AmountConversion c = textops::convertAmount(amount);
        QCOMPARE(c.problem, AmountProblem::None);
        QCOMPARE(c.capitals, expected);
        QCOMPARE(textops::amountInCapitals(amount), expected);
        // The plain form converts to the same words.
        QCOMPARE(textops::amountInCapitals(c.normalised), expected);
    }

    void amountWithoutCapitals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<AmountProblem>("problem");
        QTest::newRow("negative") << u"-5"_s << AmountProblem::NotANumber;
        // A minus anywhere is rejected, even in an exponent that would give a positive 0.5.
        QTest::newRow("minus in the exponent") << u"5e-1"_s << AmountProblem::NotANumber;
        QTest::newRow("full-width minus") << u"－5"_s << AmountProblem::NotANumber;
        QTest::newRow("word") << u"金额"_s << AmountProblem::NotANumber;
        QTest::newRow("two points") << u"1.2.3"_s << AmountProblem::NotANumber;
        QTest::newRow("separator after point") << u"1.2,3"_s << AmountProblem::NotANumber;
        QTest::newRow("lone point") << u"."_s << AmountProblem::NotANumber;
        // Unlike spaces, a trailing line break is not trimmed, so the text is not a number.
        QTest::newRow("line break") << u"12\r\n"_s << AmountProblem::NotANumber;
        QTest::newRow("empty") << QString() << AmountProblem::Blank;
        // Empty text and text of only ASCII or ideographic spaces both count as Blank, not
        // NotANumber.
        QTest::newRow("spaces") << u"  \u3000"_s << AmountProblem::Blank;
        QTest::newRow("seventeen digits") << u"12345678901234567"_s << AmountProblem::TooLong;
        // 1e16 is 1 followed by sixteen zeros, seventeen integer digits, one past the limit.
        QTest::newRow("exponent past sixteen digits") << u"1e16"_s << AmountProblem::TooLong;
        QTest::newRow("exponent beyond any integer") << u"1e99999999999999999999"_s << AmountProblem::TooLong;
    }
    void amountWithoutCapitals()
    {
        QFETCH(QString, amount);
        QFETCH(AmountProblem, problem);
        const textops::AmountConversion c = textops::convertAmount(amount);
        QCOMPARE(c.problem, problem);
        // Any problem leaves the capitals empty.
        QVERIFY(c.capitals.isEmpty());
    }

    void normalisedAmount_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("normalised");
        // The normalised form drops separators, leading zeros and trailing fraction zeros:
        // 001,234.50 gives 1234.5.
        QTest::newRow("separators and leading zeros") << u"001,234.50"_s << u"1234.5"_s;
        QTest::newRow("exponent past the fraction") << u"1.25e4"_s << u"12500"_s;
        // The exponent moves the point two places: 0.0125 becomes 1.25.
        QTest::newRow("exponent inside the fraction") << u"0.0125e2"_s << u"1.25"_s;
        // The normalised form keeps every decimal, although the capitals stop at fen.
        QTest::newRow("long fraction kept") << u"3.14159"_s << u"3.14159"_s;
    }
    void normalisedAmount()
    {
        QFETCH(QString, amount);
        QFETCH(QString, normalised);
        QCOMPARE(textops::convertAmount(amount).normalised, normalised);
    }

    void chineseDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        // The year is read digit by digit, with ○ for zero. Month and day are read as numbers: 11
        // is 十一, not 一一.
        QTest::newRow("tens of month and day") << QDate(2012, 10, 11) << u"二○一二年十月十一日"_s;
        QTest::newRow("twenty") << QDate(2010, 1, 20) << u"二○一○年一月二十日"_s;
        QTest::newRow("thirty in december") << QDate(2009, 12, 30) << u"二○○九年十二月三十日"_s;
        QTest::newRow("single digits") << QDate(2001, 2, 5) << u"二○○一年二月五日"_s;
        QTest::newRow("ten and thirty-one") << QDate(1999, 10, 31) << u"一九九九年十月三十一日"_s;
        // An invalid date gives an empty string.
        QTest::newRow("invalid") << QDate() << QString();
    }
    void chineseDate()
    {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(textops::chineseDateText(date), expected);
    }

    // Checks both the order of the eleven formats and their content.
    void dateChoices()
    {
        // Single-digit month and day tell the padded formats from the plain ones.
        const QStringList expected{
            u"二○○九年三月五日"_s, u"2009年03月05日"_s, u"2009年3月5日"_s, u"2009-03-05"_s, u"2009.03.05"_s,
            u"09年03月05日"_s,      u"09年3月5日"_s,     u"05,03,2009"_s,   u"03.05.2009"_s, u"2009年3月"_s,
            u"3月5日"_s,
        };
        QCOMPARE(textops::dateChoices(QDate(2009, 3, 5)), expected);
    }

    void weekdayChoices_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("monday") << QDate(2012, 10, 8) << QStringList{u"礼拜一"_s, u"星期一"_s, u"周一"_s};
        QTest::newRow("saturday") << QDate(2012, 10, 13) << QStringList{u"礼拜六"_s, u"星期六"_s, u"周六"_s};
        // Sunday breaks the pattern of the other days: 礼拜天 in the first form, 日 in the other two.
        QTest::newRow("sunday") << QDate(2012, 10, 14) << QStringList{u"礼拜天"_s, u"星期日"_s, u"周日"_s};
    }
    void weekdayChoices()
    {
        QFETCH(QDate, date);
        QFETCH(QStringList, expected);
        QCOMPARE(textops::weekdayChoices(date), expected);
    }

    void timeChoices_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QStringList>("expected");
        // The Chinese forms leave the hour unpadded. The clock forms pad it to two digits.
        QTest::newRow("morning") << QTime(9, 5, 30)
                                 << QStringList{u"9时05分"_s,  u"9时05分30秒"_s,   u"09:05"_s,
                                                u"09:05:30"_s, u"09:05 上午"_s, u"09:05:30 上午"_s};
        QTest::newRow("afternoon") << QTime(21, 40, 0)
                                   << QStringList{u"21时40分"_s, u"21时40分00秒"_s,  u"21:40"_s,
                                                  u"21:40:00"_s, u"09:40 下午"_s, u"09:40:00 下午"_s};
        // In the twelve-hour forms, hour 0 reads as 12 上午.
        QTest::newRow("after midnight") << QTime(0, 7, 1)
                                        << QStringList{u"0时07分"_s,  u"0时07分01秒"_s,   u"00:07"_s,
                                                       u"00:07:01"_s, u"12:07 上午"_s, u"12:07:01 上午"_s};
        // Noon is 12 下午, so the afternoon word starts at hour 12.
        QTest::newRow("noon") << QTime(12, 0, 0)
                              << QStringList{u"12时00分"_s, u"12时00分00秒"_s,  u"12:00"_s,
                                             u"12:00:00"_s, u"12:00 下午"_s, u"12:00:00 下午"_s};
    }
    void timeChoices()
    {
        QFETCH(QTime, time);
        QFETCH(QStringList, expected);
        // The morning and afternoon words come from the caller rather than from the locale.
        QCOMPARE(textops::timeChoices(time, u"上午"_s, u"下午"_s), expected);
    }

    void fullWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Digits and colons become full width, while the Han characters stay as they are.
        QTest::newRow("date and time") << u"2012年10月11日09:05:30"_s << u"２０１２年１０月１１日０９：０５：３０"_s;
        // A full stop becomes a middle dot here, not the ideographic full stop.
        QTest::newRow("point becomes middle dot") << u"2012.10.11"_s << u"２０１２·１０·１１"_s;
        // Latin letters and the space are left half width.
        QTest::newRow("minus and comma") << u"11,10-2012 PM"_s << u"１１，１０－２０１２ PM"_s;
    }
    void fullWidth()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(textops::fullWidthDateTime(text), expected);
    }
};

QTEST_GUILESS_MAIN(TestAmounts)
#include "tst_amounts.moc"
