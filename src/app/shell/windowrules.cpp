// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/windowrules.h"

#include "textcore/chars.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace app {

namespace {

// Holds the rules the window applies without touching widgets: what a key does while table lines
// are locked, the clock, line, column and date texts, parsing the save interval, the auto-save
// counter, sorting and storing the font list, and fitting the window to the screen.
// lockedKeyAction first works out the key, using the typed text if needed. It then picks an action
// from the characters at the caret, counting any character above 0x7f as two columns wide. Only
// AutoSaveCounter keeps state between calls.
struct CharAt
{
    char32_t ucs4;
    int length; // UTF-16 units
};

// A high surrogate followed by a low one gives one code point of length 2; a lone surrogate comes
// back as itself with length 1.
CharAt charAt(const QString &s, int pos)
{
    const QChar c = s.at(pos);
    if (c.isHighSurrogate() && pos + 1 < s.size() && s.at(pos + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, s.at(pos + 1)), 2};
    return {char32_t(c.unicode()), 1};
}

bool isRowEnd(char32_t c)
{
    return c == u'\r' || c == u'\n' || c == u'\v' || c == QChar::LineSeparator
        || c == QChar::ParagraphSeparator;
}

// Right-key steps, so a Tab never leaves the caret inside a CR LF or a surrogate pair.
int stepRight(const QString &s, int pos, int steps)
{
    // Example: in "a\r\nb", one step from position 1 lands at 3, past the whole CR LF.
    while (steps-- > 0 && pos < s.size()) {
        if (s.at(pos) == u'\r' && pos + 1 < s.size() && s.at(pos + 1) == u'\n')
            pos += 2;
        else
            pos += charAt(s, pos).length;
    }
    return pos;
}

LockedKeyAction move(int by, bool beep = false)
{
    LockedKeyAction a;
    a.kind = LockedKeyAction::MoveCaret;
    a.caretMove = by;
    a.beep = beep;
    return a;
}

LockedKeyAction replace(int start, int length, int blanks)
{
    LockedKeyAction a;
    a.kind = LockedKeyAction::Replace;
    a.replaceStart = start;
    a.replaceLength = length;
    a.replacement = QString(blanks, u' ');
    return a;
}

LockedKeyAction ofKind(LockedKeyAction::Kind kind)
{
    LockedKeyAction a;
    a.kind = kind;
    return a;
}

// An input method may deliver the control characters without a key code.
int keyOfTyped(char32_t c)
{
    switch (c) {
    case u'\b': return Qt::Key_Backspace;
    case u'\t': return Qt::Key_Tab;
    case u'\r':
    case u'\n': return Qt::Key_Return;
    case u' ': return Qt::Key_Space;
    case 0x7f: return Qt::Key_Delete;
    default: return 0;
    }
}

} // namespace

bool isWideChar(char32_t ucs4) { return ucs4 > 0x7f; }

bool isTableLine(char32_t ucs4) { return ucs4 == U'│' || ucs4 == U'┃' || ucs4 == U'║'; }

LockedKeyAction lockedKeyAction(const QString &text, int caret, int key, QStringView typed)
{
    // c is the first typed code point, or 0 when nothing was typed.
    char32_t c = 0;
    if (!typed.isEmpty()) {
        c = typed.front().unicode();
        if (typed.size() > 1 && typed[0].isHighSurrogate() && typed[1].isLowSurrogate())
            c = QChar::surrogateToUcs4(typed[0], typed[1]);
    }
    // A key already among the six handled here is kept. Any other key is replaced when the typed
    // character is a control character: key 0 with typed "\t" becomes Key_Tab.
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete && key != Qt::Key_Tab && key != Qt::Key_Return
        && key != Qt::Key_Enter && key != Qt::Key_Space) {
        if (const int k = keyOfTyped(c))
            key = k;
    }
    // Clamping lets a caret at or beyond the end be treated as the end of the text.
    caret = std::clamp(caret, 0, int(text.size()));

    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // Deleting under the lock asks for an undo instead of removing characters.
        return ofKind(LockedKeyAction::Undo);
    case Qt::Key_Tab:
        // Tab moves four characters right, with CR LF counting as one; at the end of the text it
        // moves 0.
        return move(stepRight(text, caret, 4) - caret);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ofKind(LockedKeyAction::LineDown);
    case Qt::Key_Space:
        return move(stepRight(text, caret, 1) - caret);
    default:
        break;
    }

    // Control characters, and typing at the end of the text, give a default-constructed action.
    if (c < 0x20 || c == 0x7f || caret >= text.size())
        return {};

    const CharAt first = charAt(text, caret);
    // Typing onto a table line moves past it and leaves the line intact.
    if (isTableLine(first.ucs4))
        return move(first.length);

    // At a row end, a narrow character gets the default action. A wide one gets MoveToRowBelow
    // with a beep, and its caret move steps over the row end, CR LF as one.
    if (isRowEnd(first.ucs4)) {
        if (!isWideChar(c))
            return {};
        LockedKeyAction a = ofKind(LockedKeyAction::MoveToRowBelow);
        a.caretMove = stepRight(text, caret, 1) - caret;
        a.beep = true;
        return a;
    }

    // A narrow character replaces the one under the caret with one blank if that one is wide, and
    // with none if it is narrow, so the columns after it stay where they are.
    if (!isWideChar(c))
        return replace(caret, first.length, isWideChar(first.ucs4) ? 1 : 0);

    // A wide character covers two columns, so two characters are taken when the row has them.
    const int next = caret + first.length;
    if (next >= text.size() || isRowEnd(text.at(next).unicode()))
        return replace(caret, first.length, 0); // the row's end absorbs a column more or less

    const CharAt second = charAt(text, next);
    // When the second character is a table line, both are skipped with a beep rather than
    // overwriting the line.
    if (isTableLine(second.ucs4))
        return move(first.length + second.length, true);
    // The blanks equal the number of wide characters among the two: "中文" gives 2, "a中" gives 1,
    // and "ab" gives 0.
    const int blanks = int(isWideChar(first.ucs4)) + int(isWideChar(second.ucs4));
    return replace(caret, first.length + second.length, blanks);
}

namespace {

// The long format carries the zone, which the narrow panel has no room for; "B" (the day period) is
// not understood by QLocale::toString and would show literally.
QString timeFormatWithoutZone(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    // Quoted parts are copied as they are, quotes included. Outside quotes, t is dropped and B
    // becomes AP, then "[]" is removed and blanks are trimmed: "HH:mm:ss t" gives "HH:mm:ss".
    for (const QChar ch : format) {
        if (ch == u'\'')
            quoted = !quoted;
        if (!quoted && ch == u't')
            continue;
        if (!quoted && ch == u'B')
            out += u"AP"_s;
        else
            out += ch;
    }
    out.remove(u"[]"_s);
    return out.trimmed();
}

} // namespace

QString clockText(const QTime &now, const QLocale &locale)
{
    // On the hour and the half hour, the panel shows stars whose pattern swaps every second.
    if (now.minute() == 0 || now.minute() == 30)
        return now.second() % 2 == 0 ? u"☆★☆★"_s : u"★☆★☆"_s;
    return locale.toString(now, timeFormatWithoutZone(locale));
}

QString lineText(int line, int count) { return u"行:%1/%2"_s.arg(line).arg(count); }

QString lineCountingText() { return u"行:排版中…"_s; }

QString columnText(int column) { return u"列:%1"_s.arg(column); }

QString selectedCountText(qsizetype length)
{
    return length > 0 ? u"选定%1字"_s.arg(length) : QString();
}

QString dateTipText(const QDate &date) { return date.toString(u"yyyy年M月dd日"_s); }

QString fontSizeText(double points)
{
    // Seven significant digits, as a single-precision size prints: 10.65f shows as 10.65.
    return QString::number(points, 'g', 7);
}

std::optional<int> parseSaveInterval(const QString &answer)
{
    QString s = answer.trimmed();
    // Chinese input methods often stay in full-width mode.
    for (QChar &ch : s) {
        const char16_t u = ch.unicode();
        // Full-width ASCII forms shift down by 0xfee0, so "１５" reads as "15".
        if (u >= 0xff01 && u <= 0xff5e)
            ch = QChar(char16_t(u - 0xfee0));
    }
    bool ok = false;
    const double value = s.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // The value is rounded before the 1 to 30 check: 0.6 gives 1, 30.4 gives 30, and 30.5 gives
    // 31, which is rejected.
    const double rounded = std::round(value);
    if (rounded < 1 || rounded > 30)
        return std::nullopt;
    return int(rounded);
}

bool AutoSaveCounter::tick(bool enabled, int intervalMinutes)
{
    // A disabled tick neither counts nor resets the count.
    if (!enabled)
        return false;
    if (m_count < INT_MAX)
        ++m_count;
    // Example: with an interval of 5, the 300th enabled tick returns true and starts the count
    // over. An interval of 0 or less never fires, but ticks are still counted up to INT_MAX.
    if (intervalMinutes <= 0 || m_count < qint64(intervalMinutes) * 60)
        return false;
    m_count = 0;
    return true;
}

QStringList sortedFontNames(QStringList names)
{
    names.removeAll(QString());
    struct Entry
    {
        QByteArray key;
        QByteArray bytes;
        QString name;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(names.size()));
    for (QString &name : names) {
        // Only A to Z are folded, so Latin names sort without regard to case, and every name sorts
        // by its GB18030 bytes.
        QString folded = name;
        for (QChar &ch : folded) {
            if (ch >= u'A' && ch <= u'Z')
                ch = QChar(char16_t(ch.unicode() + 32));
        }
        entries.push_back({document::encodeGb18030(folded), document::encodeGb18030(name), std::move(name)});
    }
    // A bytewise compare, with a shorter prefix ordered first.
    const auto less = [](const QByteArray &a, const QByteArray &b) {
        const int c = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
        return c != 0 ? c < 0 : a.size() < b.size();
    };
    std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        // Names equal once folded are ordered by their own bytes, so "Arial" comes before "arial".
        if (a.key != b.key)
            return less(a.key, b.key);
        return less(a.bytes, b.bytes);
    });
    QStringList out;
    out.reserve(qsizetype(entries.size()));
    for (Entry &e : entries) {
        // Exact duplicates end up next to each other after sorting and are kept once.
        if (out.isEmpty() || out.constLast() != e.name)
            out.append(std::move(e.name));
    }
    return out;
}

QStringList readFontList(const QByteArray &fileBytes)
{
    return sortedFontNames(textcore::splitAtLineEnds(document::decodeDetect(fileBytes)));
}

QByteArray writeFontList(const QStringList &families, document::CodePage cp)
{
    QString text;
    for (const QString &name : families)
        text += name + u"\r\n"_s;
    // Each name ends with CR LF, and the list ends with one more empty line.
    text += u"\r\n"_s;
    return document::encode(text, cp);
}

QRect fitPlacement(const QRect &stored, const QRect &available)
{
    // The size is kept between 1 and the available size, then the position keeps the whole window
    // inside. Example: available 0,0 1920×1040 with a stored left of 1800 and width 400 gives a
    // left of 1520.
    const int width = std::clamp(stored.width(), 1, std::max(1, available.width()));
    const int height = std::clamp(stored.height(), 1, std::max(1, available.height()));
    const int left = std::clamp(stored.left(), available.left(), std::max(available.left(), available.left() + available.width() - width));
    const int top = std::clamp(stored.top(), available.top(), std::max(available.top(), available.top() + available.height() - height));
    return {left, top, width, height};
}

QRect firstPlacement(const QRect &available)
{
    const QSize least(twipsToPixels(10905), twipsToPixels(7500));
    // The window takes four fifths of the available size, but never less than the least size nor
    // more than what is available, and is centred. Example: 1920 wide gives a width of 1536 and a
    // left of 192.
    const int width = std::min(available.width(), std::max(least.width(), available.width() * 4 / 5));
    const int height = std::min(available.height(), std::max(least.height(), available.height() * 4 / 5));
    return {available.left() + (available.width() - width) / 2, available.top() + (available.height() - height) / 2, width,
            height};
}

} // namespace app
