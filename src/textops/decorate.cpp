// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/decorate.h"

#include "textcore/chars.h"

#include <QStringView>

using namespace Qt::StringLiterals;

namespace textops {

namespace {

constexpr QStringView kCrLf = u"\r\n";

// The length of the character at i: 2 for a CR LF or a surrogate pair, else 1.
qsizetype unitLength(QStringView s, qsizetype i)
{
    if (i + 1 < s.size()
        && ((s[i] == u'\r' && s[i + 1] == u'\n') || (s[i].isHighSurrogate() && s[i + 1].isLowSurrogate())))
        return 2;
    return 1;
}

void chopTrailingSpaces(QString &s)
{
    qsizetype end = s.size();
    // Only ASCII spaces are chopped.
    while (end > 0 && s[end - 1] == u' ')
        --end;
    s.truncate(end);
}

} // namespace

QString spaceCharacters(const QString &text)
{
    QString out = QStringLiteral("    ");
    out.reserve(2 * text.size() + 4);
    // Spaces are counted instead of written, so each run is cut from nine to four as it ends. The
    // run before the first other character and the one after the last are trimmed away anyway.
    qsizetype pending = 0;
    // pending is the number of spaces owed before the next non-space: 1 for the space that follows
    // each character, plus 2 for each input space, the space itself and the one added after it.
    bool started = false;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u' ') {
            pending += 2;
            ++i;
            continue;
        }
        if (started) {
            // Every full nine becomes four and the remainder is kept. Example: CR LF followed by
            // four spaces owes 1 + 4 × 2 = 9 spaces, written as 4; "a b" owes 3 and becomes "a
            // b".
            for (qsizetype k = (pending / 9) * 4 + pending % 9; k > 0; --k)
                out += u' ';
        }
        started = true;
        // A CR LF or surrogate pair is copied as one unit, so no space is put between its halves.
        const qsizetype len = unitLength(text, i);
        out += QStringView(text).mid(i, len);
        i += len;
        pending = 1;
    }
    return out;
}

QString separatorLine(const QString &lineword)
{
    // left with unitLength keeps a leading surrogate pair or CR LF whole.
    const QString unit = lineword.isEmpty() ? QStringLiteral("-") : lineword.left(unitLength(lineword, 0));
    return unit.repeated(50) + u'\n';
}

QString separatorSetting(const QString &answer)
{
    if (answer.isEmpty())
        return QStringLiteral("-");
    // toUcs4 counts code points, so a surrogate pair is one character here. Example: "==" is kept,
    // "abc" becomes "a".
    if (answer.toUcs4().size() > 2)
        return answer.left(unitLength(answer, 0));
    return answer;
}

QString insertInLines(const QStringList &lines, int column, const QString &insert)
{
    QString out;
    for (const QString &t : lines) {
        qsizetype cut = column;
        // A column between the halves of a surrogate pair means after the pair.
        if (cut > 0 && cut < t.size() && t[cut].isLowSurrogate() && t[cut - 1].isHighSurrogate())
            ++cut;
        // A column at or past the line's end appends, the same text the split branch would give
        // with an empty tail.
        if (cut < t.size()) {
            out += QStringView(t).left(cut);
            out += insert;
            out += QStringView(t).mid(cut);
        } else {
            out += t;
            out += insert;
        }
        out += kCrLf;
    }
    chopTrailingSpaces(out);
    return out;
}

QString blankAfterParagraphs(const QString &text)
{
    constexpr QStringView indentAfterBreak = u"\r\n ";
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(indentAfterBreak); at >= 0; at = text.indexOf(indentAfterBreak, from)) {
        out += QStringView(text).mid(from, at - from);
        out += u"\r\n\r\n ";
        // Resuming after the space keeps matches from overlapping, so a line indented by several
        // spaces still gets one empty line before it. Example: "a\r\n b" becomes "a\r\n\r\n b"; a
        // space at the very start of the text has no break before it and gets none.
        from = at + 3;
    }
    out += QStringView(text).mid(from);
    return out;
}

QString blankAfterLines(const QStringList &lines)
{
    QString out;
    for (const QString &t : lines) {
        out += t;
        out += u"\r\n\r\n";
    }
    chopTrailingSpaces(out);
    return out;
}

QString numberedList(int count)
{
    QString out;
    for (int i = 1; i <= count; ++i) {
        out += QString::number(i);
        out += u"、\n";
    }
    return out;
}

QString letteredList(int count)
{
    QString out;
    // A count of 0 or less runs no iteration; a count above 26 stops at Z.
    for (int i = 0; i < std::min(count, 26); ++i) {
        out += QChar(u'A' + i);
        out += u"、\n";
    }
    return out;
}

QString markLines(const QStringList &lines, const QString &mark, MarkPlace place)
{
    const bool numbers = mark == u"0";
    // count starts at the number of lines before the last and takes the last one only when it
    // holds text; an empty list gives -1 and no output.
    qsizetype count = lines.size() - 1;
    const bool markLast = !lines.isEmpty() && !textcore::trimmedBlanks(lines.last()).isEmpty();
    if (markLast)
        ++count;
    QString out;
    for (qsizetype k = 1; k <= count; ++k) {
        const QStringView line = textcore::trimmedBlanks(lines[k - 1]);
        if (place == MarkPlace::Head) {
            out += numbers ? QString(QString::number(k) + u'、') : mark;
            out += line;
        } else {
            out += line;
            out += numbers ? QString(u"……"_s + QString::number(k)) : mark;
        }
        // The break is left out only when k reaches lines.size(), that is after a marked last
        // line. Example: {"a", "b", ""} with mark "0" at Head gives "1、a\r\n2、b\r\n".
        if (k < lines.size())
            out += kCrLf;
    }
    chopTrailingSpaces(out);
    return out;
}

QString colorToHex(quint32 rgb)
{
    const quint32 red = rgb % 256;
    const quint32 blue = rgb / 65536;
    // Example: 0x0000FF gives red 255, blue 0 and green 0, so "#FF0000".
    const quint32 green = (rgb - blue * 65536 - red) / 256;
    // rightJustified pads a single hex digit, so 10 gives "0A".
    const auto hex = [](quint32 v) { return QString::number(v, 16).toUpper().rightJustified(2, u'0'); };
    return QChar(u'#') + hex(red) + hex(green) + hex(blue);
}

QString fontSizeTag(const QString &text, int size)
{
    // Attribute values are written without quotes: fontSizeTag("x", 3) gives "<font
    // size=3>x</font>".
    return u"<font size="_s + QString::number(size) + u'>' + text + u"</font>";
}

QString fontColorTag(const QString &text, const QString &hex)
{
    return u"<font color="_s + hex + u'>' + text + u"</font>";
}

QString backgroundColorTag(const QString &text, const QString &hex)
{
    return u"<span style=background-color:"_s + hex + u'>' + text + u"</span>";
}

} // namespace textops
