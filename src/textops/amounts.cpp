// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/amounts.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace textops {

namespace {

constexpr char16_t kCapitalDigits[] = u"零壹贰叁肆伍陆柒捌玖";
constexpr qsizetype kMaxIntegerDigits = 16;

// The unit after a digit at place p (1 = units): none at the start of each group of four.
QString placeUnit(qsizetype p)
{
    static constexpr char16_t units[] = u" 拾佰仟";
    const char16_t u = units[(p - 1) % 4];
    return u == u' ' ? QString() : QString(QChar(u));
}

// The unit closing the group that ends at place p (p = 1, 5, 9, 13).
QString groupUnit(qsizetype p)
{
    static constexpr char16_t units[] = u" 万亿兆";
    const char16_t u = units[p / 4];
    return u == u' ' ? QString() : QString(QChar(u));
}

QChar capital(QChar digit)
{
    return QChar(kCapitalDigits[digit.unicode() - u'0']);
}

// Full-width digits and signs read as their ASCII forms, since a number selected in Chinese prose is
// often written with them; the ideographic space counts as a space.
QString foldWidth(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(u - 0xFEE0);
        else if (u == 0x3000)
            c = u' ';
    }
    return out;
}

struct Number {
    QString integer;  // no leading zeros; "0" for none
    QString fraction; // no trailing zeros
};

enum class Parse { Ok, Blank, NotANumber, TooLong };

Parse parseAmount(const QString &text, Number *number)
{
    const QString s = foldWidth(text);
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == u' ')
        ++from;
    while (to > from && s[to - 1] == u' ')
        --to;
    if (from == to)
        return Parse::Blank;
    const QStringView body = QStringView(s).mid(from, to - from);
    if (body.contains(u'-'))
        return Parse::NotANumber;

    static const QRegularExpression shape(QStringLiteral(
        "^\\+?(?:([0-9]+(?:,[0-9]+)*)(?:\\.([0-9]*))?|\\.([0-9]+))(?:[eE]\\+?([0-9]+))?$"));
    const QRegularExpressionMatch m = shape.match(body.toString());
    if (!m.hasMatch())
        return Parse::NotANumber;
    QString integer = m.captured(1).remove(u',');
    const QString fraction = m.hasCaptured(3) ? m.captured(3) : m.captured(2);

    // The exponent only moves the point; a number of places beyond any amount is capped, not parsed,
    // so "1e99999999999" cannot overflow.
    qint64 exponent = 0;
    for (const QChar c : m.capturedView(4)) {
        exponent = exponent * 10 + (c.unicode() - u'0');
        if (exponent > 1000000)
            break;
    }

    const QString digits = integer + fraction;
    const qsizetype firstNonZero = [&] {
        for (qsizetype i = 0; i < digits.size(); ++i) {
            if (digits[i] != u'0')
                return i;
        }
        return digits.size();
    }();
    if (firstNonZero == digits.size()) {
        *number = {QStringLiteral("0"), QString()};
        return Parse::Ok;
    }
    const qint64 point = integer.size() + exponent;
    const qint64 integerDigits = point > firstNonZero ? point - firstNonZero : 0;
    if (integerDigits > kMaxIntegerDigits)
        return Parse::TooLong;

    Number n;
    if (integerDigits == 0)
        n.integer = QStringLiteral("0");
    else
        n.integer = digits.mid(firstNonZero, integerDigits).leftJustified(integerDigits, u'0');
    if (point < digits.size())
        n.fraction = digits.mid(point);
    while (n.fraction.endsWith(u'0'))
        n.fraction.chop(1);
    *number = n;
    return Parse::Ok;
}

QString integerInCapitals(const QString &digits)
{
    const qsizetype k = digits.size();
    QString result;
    for (qsizetype i = 0; i < k; ++i) {
        const qsizetype p = k - i;
        const QChar d = digits[i];
        QString piece;
        if (d != u'0' || k == 1)
            piece = capital(d) + placeUnit(p);
        else if (p % 4 != 1 && digits[i + 1] != u'0')
            piece = QStringLiteral("零"); // one 零 stands for a run of zeros inside a group
        if (p % 4 == 1) {
            // A group of four zeros has no unit of its own: 壹亿零壹元, not 壹亿万零壹元.
            const bool emptyGroup = i >= 3 && QStringView(digits).mid(i - 3, 4) == u"0000";
            if (!emptyGroup)
                piece += groupUnit(p);
        }
        result += piece;
    }
    return result;
}

// The point and the first two digits after it. Zeros at the end were dropped before, and must be
// again after the cut (12.305, 12.001), or the text would end in 零分 or a bare 零.
QString fractionInCapitals(const QString &fraction)
{
    QString two = fraction.left(2);
    while (two.endsWith(u'0'))
        two.chop(1);
    if (two.isEmpty())
        return QStringLiteral("元整");
    if (two.size() == 1)
        return u"元"_s + capital(two[0]) + u"角整"_s;
    if (two[0] == u'0')
        return u"元零"_s + capital(two[1]) + u'分';
    return u"元"_s + capital(two[0]) + u'角' + capital(two[1]) + u'分';
}

// 一 … 九 and ○ for the digits of a date.
QChar dateDigit(QChar digit)
{
    static constexpr char16_t map[] = u"○一二三四五六七八九";
    return QChar(map[digit.unicode() - u'0']);
}

QString pad(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

AmountConversion convertAmount(const QString &text)
{
    Number n;
    switch (parseAmount(text, &n)) {
    case Parse::Blank:
        return {{}, {}, AmountProblem::Blank};
    case Parse::NotANumber:
        return {{}, {}, AmountProblem::NotANumber};
    case Parse::TooLong:
        return {{}, {}, AmountProblem::TooLong};
    case Parse::Ok:
        break;
    }
    const QString normalised = n.fraction.isEmpty() ? n.integer : n.integer + u'.' + n.fraction;
    return {integerInCapitals(n.integer) + fractionInCapitals(n.fraction), normalised, AmountProblem::None};
}

QString amountInCapitals(const QString &text)
{
    return convertAmount(text).capitals;
}

QString chineseDateText(const QDate &date)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return {};
    QString out;
    for (const QChar c : pad(date.year(), 4))
        out += dateDigit(c);
    out += u'年';
    const int month = date.month();
    if (month >= 10)
        out += u'十';
    if (month % 10)
        out += dateDigit(QChar(u'0' + month % 10));
    out += u'月';
    const int day = date.day();
    if (day >= 20)
        out += dateDigit(QChar(u'0' + day / 10));
    if (day >= 10)
        out += u'十';
    if (day % 10)
        out += dateDigit(QChar(u'0' + day % 10));
    out += u'日';
    return out;
}

QStringList dateChoices(const QDate &date)
{
    if (!date.isValid())
        return {};
    const QString yyyy = pad(date.year(), 4), yy = pad(date.year() % 100, 2);
    const QString mm = pad(date.month(), 2), dd = pad(date.day(), 2);
    const QString m = QString::number(date.month()), d = QString::number(date.day());
    return {
        chineseDateText(date),
        yyyy + u'年' + mm + u'月' + dd + u'日',
        yyyy + u'年' + m + u'月' + d + u'日',
        yyyy + u'-' + mm + u'-' + dd,
        yyyy + u'.' + mm + u'.' + dd,
        yy + u'年' + mm + u'月' + dd + u'日',
        yy + u'年' + m + u'月' + d + u'日',
        dd + u',' + mm + u',' + yyyy,
        mm + u'.' + dd + u'.' + yyyy,
        yyyy + u'年' + m + u'月',
        m + u'月' + d + u'日',
    };
}

QStringList weekdayChoices(const QDate &date)
{
    if (!date.isValid())
        return {};
    static constexpr char16_t numerals[] = u"一二三四五六日";
    const QChar w(numerals[date.dayOfWeek() - 1]);
    return {u"礼拜"_s + (date.dayOfWeek() == 7 ? QChar(u'天') : w), u"星期"_s + w, u"周"_s + w};
}

QStringList timeChoices(const QTime &time, const QString &amText, const QString &pmText)
{
    if (!time.isValid())
        return {};
    const int h = time.hour();
    const QString mm = pad(time.minute(), 2), ss = pad(time.second(), 2);
    // The designator goes with the 12-hour clock: 00:30 is 12:30 in the morning.
    const QString h12 = pad(h % 12 == 0 ? 12 : h % 12, 2);
    const QString ampm = h < 12 ? amText : pmText;
    return {
        QString::number(h) + u'时' + mm + u'分',
        QString::number(h) + u'时' + mm + u'分' + ss + u'秒',
        pad(h, 2) + u':' + mm,
        pad(h, 2) + u':' + mm + u':' + ss,
        h12 + u':' + mm + u' ' + ampm,
        h12 + u':' + mm + u':' + ss + u' ' + ampm,
    };
}

QString fullWidthDateTime(const QString &text)
{
    static constexpr char16_t from[] = u"0123456789-.,:";
    static constexpr char16_t to[] = u"０１２３４５６７８９－·，：";
    QString out = text;
    for (QChar &c : out) {
        for (size_t i = 0; from[i]; ++i) {
            if (c == from[i]) {
                c = QChar(to[i]);
                break;
            }
        }
    }
    return out;
}

QString signatureText(const QString &name)
{
    return u"\r\n"_s + QString(40, u' ') + name;
}

QString signatureWithDateText(const QString &name, const QDate &date)
{
    return signatureText(name) + u"\r\n\r\n"_s + QString(50, u' ') + chineseDateText(date);
}

} // namespace textops
