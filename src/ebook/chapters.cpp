// SPDX-License-Identifier: GPL-3.0-or-later
#include "ebook/chapters.h"

#include "textcore/chars.h"

using namespace Qt::StringLiterals;

namespace ebook {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\u00A0';
}

bool isColon(QChar c)
{
    return c == u'：' || c == u':';
}

bool isDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９');
}

bool isChineseNumeral(QChar c)
{
    static constexpr QStringView kNumerals = u"零〇一二三四五六七八九十百千万两壹贰叁肆伍陆柒捌玖拾佰仟";
    return kNumerals.contains(c);
}

// What a number in a heading may be written with: Chinese numerals or digits, not mixed within one
// number ("第1二章" is a typo more likely than a heading).
qsizetype numberLength(QStringView s, qsizetype from)
{
    qsizetype i = from;
    if (i < s.size() && isDigit(s[i])) {
        while (i < s.size() && isDigit(s[i]))
            ++i;
    } else {
        while (i < s.size() && isChineseNumeral(s[i]))
            ++i;
    }
    return i - from;
}

// After the heading's mark comes the end of the line, or a blank or colon before its title:
// "第1节课后" runs straight on into a sentence.
bool endsMark(QStringView s, qsizetype at)
{
    return at == s.size() || isBlank(s[at]) || isColon(s[at]);
}

// Sentences end so, headings do not. Closing quotes and brackets after the mark count with it.
bool endsLikeSentence(QStringView s)
{
    static constexpr QStringView kClosers = u"”’」』）)》〉\"'";
    static constexpr QStringView kEnds = u"。！？…，；!?,;";
    qsizetype i = s.size();
    while (i > 0 && kClosers.contains(s[i - 1]))
        --i;
    return i > 0 && kEnds.contains(s[i - 1]);
}

HeadingLevel builtInLevel(QStringView s)
{
    const QChar first = s[0];
    if (first == u'第') {
        const qsizetype digits = numberLength(s, 1);
        if (digits == 0 || 1 + digits >= s.size())
            return NotHeading;
        const QChar unit = s[1 + digits];
        static constexpr QStringView kVolumeUnits = u"卷集部";
        static constexpr QStringView kChapterUnits = u"章回节篇话";
        if (!kVolumeUnits.contains(unit) && !kChapterUnits.contains(unit))
            return NotHeading;
        if (!endsMark(s, 2 + digits))
            return NotHeading;
        return kVolumeUnits.contains(unit) ? Volume : Chapter;
    }
    if (first == u'卷') {
        const qsizetype digits = numberLength(s, 1);
        return digits > 0 && endsMark(s, 1 + digits) ? Volume : NotHeading;
    }
    static constexpr QStringView kNamed[] = {u"序章", u"序言", u"楔子", u"引子", u"前言", u"尾声", u"后记", u"番外篇", u"番外"};
    for (QStringView name : kNamed) {
        if (s.startsWith(name)) {
            const qsizetype after = name.size() + numberLength(s, name.size());
            return endsMark(s, after) ? Chapter : NotHeading;
        }
    }
    if (first == u'C' || first == u'c') {
        static constexpr QLatin1StringView kWord("chapter");
        if (!s.startsWith(kWord, Qt::CaseInsensitive))
            return NotHeading;
        qsizetype i = kWord.size();
        const qsizetype blanks = i;
        while (i < s.size() && isBlank(s[i]))
            ++i;
        if (i == blanks)
            return NotHeading;
        qsizetype digits = 0;
        while (i + digits < s.size() && isDigit(s[i + digits]))
            ++digits;
        if (digits == 0)
            return NotHeading;
        i += digits;
        return endsMark(s, i) || (i < s.size() && s[i] == u'.') ? Chapter : NotHeading;
    }
    return NotHeading;
}

} // namespace

QStringView trimmedLine(QStringView line)
{
    qsizetype from = 0, to = line.size();
    while (from < to && isBlank(line[from]))
        ++from;
    while (to > from && isBlank(line[to - 1]))
        --to;
    return line.sliced(from, to - from);
}

ChapterRule::ChapterRule(const QString &pattern)
{
    if (pattern.isEmpty())
        return;
    QRegularExpression re(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (!re.isValid()) {
        m_error = re.errorString();
        m_custom = QRegularExpression(u"(?!)"_s);
        return;
    }
    re.optimize();
    m_volumeGroup = int(re.namedCaptureGroups().indexOf(u"volume"_s));
    m_custom = std::move(re);
}

HeadingLevel ChapterRule::level(QStringView line) const
{
    const QStringView s = trimmedLine(line);
    if (s.isEmpty() || s.size() > kMaxHeadingLength)
        return NotHeading;
    if (m_custom) {
        // The engine matches nothing in a line holding a lone surrogate; it reads a copy with U+FFFD.
        const QRegularExpressionMatch m = textcore::hasLoneSurrogate(s) ? m_custom->match(textcore::matchableText(s.toString()))
                                                                         : m_custom->match(s);
        if (!m.hasMatch())
            return NotHeading;
        return m_volumeGroup > 0 && m.capturedStart(m_volumeGroup) >= 0 ? Volume : Chapter;
    }
    if (endsLikeSentence(s))
        return NotHeading;
    return builtInLevel(s);
}

QList<Heading> findHeadings(QStringView text, const ChapterRule &rule)
{
    QList<Heading> found;
    const QChar *const data = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0, line = 0;
    while (start <= size) {
        qsizetype end = start;
        while (end < size && data[end] != u'\n' && data[end] != u'\r')
            ++end;
        // Most lines of a novel are paragraphs far longer than any heading: they are passed over
        // unread unless blanks around them might make them short.
        if (end - start <= kMaxHeadingLength || (end > start && (isBlank(data[start]) || isBlank(data[end - 1])))) {
            const QStringView lineText(data + start, end - start);
            if (const HeadingLevel level = rule.level(lineText))
                found.append({line, start, level, trimmedLine(lineText).toString()});
        }
        if (end == size)
            break;
        start = end + (data[end] == u'\r' && end + 1 < size && data[end + 1] == u'\n' ? 2 : 1);
        ++line;
    }
    return found;
}

} // namespace ebook
