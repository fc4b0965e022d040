// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/reflow.h"

#include "textcore/chars.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <array>
#include <vector>

// The reflow commands were first written as chains of whole-text replacements that park protected
// spaces, paragraph breaks and end marks on stand-in characters ("Θ", "⊕", "~", "㎜㎜", "|k") and
// restore them at the end. Each function here gives the same result in one pass, deciding from the
// neighbouring characters what the chain would have done. Nothing is parked, so stand-in characters
// that the text itself contains come out as they went in.
namespace textops {

namespace {

const QStringView kCrLf = u"\r\n";
const QStringView kIndent = u"    ";
const QStringView kParagraphBreak = u"\r\n\r\n    ";

bool isLatinLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

QString smartReflow(const QString &text)
{
    const QStringView t(text);
    const qsizetype n = t.size();

    // A line that begins with one of these, with U+3000 or with a space that no Latin letter follows,
    // starts a paragraph: its line break counts double. Runs of breaks count once spaces and U+3000
    // are gone; two or more make a paragraph break, a single one joins the lines.
    const QStringView paragraphStarts = u"1234567890一二三四五六七八九十第";
    auto startsParagraph = [&](qsizetype i) {
        if (i >= n)
            return false;
        const QChar c = t[i];
        if (c == u'\u3000' || paragraphStarts.contains(c))
            return true;
        return c == u' ' && !(i + 1 < n && isLatinLetter(t[i + 1]));
    };

    QString out;
    out.reserve(n + n / 8 + 8);
    out.append(kIndent);
    int breaks = 0;
    // A lone CR waits for the next character that is not dropped: when that is a lone LF, the two
    // close up into one more line break once the spaces between them are gone.
    bool heldCr = false;
    auto flushBreaks = [&] {
        if (breaks >= 2)
            out.append(kParagraphBreak);
        breaks = 0;
    };
    auto releaseCr = [&] {
        if (heldCr) {
            flushBreaks();
            out.append(u'\r');
            heldCr = false;
        }
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = t[i];
        if (c == u'\r' && i + 1 < n && t[i + 1] == u'\n') {
            releaseCr();
            i += 2;
            breaks += startsParagraph(i) ? 2 : 1;
            continue;
        }
        ++i;
        if (c == u'\u3000')
            continue;
        // Only a space before a Latin letter survives, so words of Latin text stay apart.
        if (c == u' ' && !(i < n && isLatinLetter(t[i])))
            continue;
        if (c == u'\n' && heldCr) {
            heldCr = false;
            ++breaks;
            continue;
        }
        releaseCr();
        if (c == u'\r') {
            heldCr = true;
            continue;
        }
        flushBreaks();
        out.append(c);
    }
    releaseCr();
    flushBreaks();
    return out;
}

QString indentParagraphs(const QString &text)
{
    const QStringView t(text);
    QString out;
    out.reserve(t.size() + t.size() / 8 + 8);
    // The first line gets these eight and no indent of its own.
    out.append(kIndent);
    out.append(kIndent);
    qsizetype start = 0;
    for (bool first = true;; first = false) {
        const qsizetype brk = t.indexOf(kCrLf, start);
        const QStringView line = brk < 0 ? t.sliced(start) : t.sliced(start, brk - start);
        const qsizetype indent = first ? 0 : 4;
        qsizetype keep = indent + line.size();
        if (brk >= 0) {
            // Four spaces right before a break go: an empty line stays unindented, and a line that
            // ended in four spaces loses them.
            qsizetype spaces = 0;
            while (spaces < line.size() && line[line.size() - 1 - spaces] == u' ')
                ++spaces;
            if (spaces == line.size())
                spaces += indent;
            if (spaces >= 4)
                keep -= 4;
        }
        if (keep <= indent) {
            out.append(QString(keep, u' '));
        } else {
            out.append(kIndent.first(indent));
            out.append(line.first(keep - indent));
        }
        if (brk < 0)
            break;
        out.append(kCrLf);
        start = brk + 2;
    }
    return out;
}

QString defaultEndMarks()
{
    return QStringLiteral("！。？");
}

QString reflowByEndMarks(const QString &text, const QString &marks)
{
    // The marks in the order typed, duplicates included: the k-th typed mark is tried k-th.
    std::vector<char32_t> list;
    QHash<char32_t, int> typed; // how often each mark was typed
    for (qsizetype i = 0, units = 0; i < marks.size(); i += units) {
        const char32_t c = textcore::codePointAt(marks, i, &units);
        // Spaces, CR and LF would match the breaks and indents the command inserts itself.
        if (c == u' ' || c == u'\r' || c == u'\n')
            continue;
        list.push_back(c);
        ++typed[c];
    }
    constexpr std::array<char32_t, 3> closers{U'”', U'）', U')'};
    auto isCloser = [&](char32_t c) { return std::find(closers.begin(), closers.end(), c) != closers.end(); };

    QString out;
    out.reserve(text.size() + text.size() / 8 + 8);
    out.append(kIndent);

    // A mark directly followed by a closing character moves its break behind the closing character.
    // Which mark claims which closer depends on its neighbours only when closers are marks too, so the
    // characters are gathered into runs in which each one is a mark followed by a closer; each run is
    // then settled on its own, by closer (” before ） before )) and by typed mark, left to right
    // without overlaps.
    std::vector<char32_t> run;
    std::vector<char> claimed; // per character of the run: a mark that took the closer after it
    auto emitRun = [&] {
        const size_t len = run.size();
        claimed.assign(len, false);
        if (len > 1) {
            for (char32_t closer : closers) {
                for (size_t k = 0; k < list.size(); ++k) {
                    for (size_t i = 0; i + 1 < len;) {
                        if (!claimed[i] && !claimed[i + 1] && run[i] == list[k] && run[i + 1] == closer) {
                            claimed[i] = true;
                            i += 2;
                        } else {
                            ++i;
                        }
                    }
                }
            }
        }
        bool closesParagraph = false; // the previous character was a mark that claimed this closer
        for (size_t i = 0; i < len; ++i) {
            textcore::appendCodePoint(out, run[i]);
            if (claimed[i]) {
                // A mark whose closer was then claimed by another mark keeps neither break.
                closesParagraph = i + 1 < len && !claimed[i + 1];
                continue;
            }
            for (int b = (closesParagraph ? 1 : 0) + typed.value(run[i]); b > 0; --b)
                out.append(kParagraphBreak);
            closesParagraph = false;
        }
        run.clear();
    };

    // Line breaks are removed first, so a space at the end of a line is judged by the first character
    // of the next. U+3000 goes, and an ASCII space stays only before a Latin letter.
    const QStringView t(text);
    const qsizetype n = t.size();
    qsizetype i = 0;
    auto skipBreaks = [&] {
        while (i + 1 < n && t[i] == u'\r' && t[i + 1] == u'\n')
            i += 2;
    };
    for (;;) {
        skipBreaks();
        if (i >= n)
            break;
        char32_t c = t[i++].unicode();
        if (c == U'\u3000')
            continue;
        if (c == U' ') {
            skipBreaks();
            if (!(i < n && isLatinLetter(t[i])))
                continue;
        } else if (QChar::isHighSurrogate(c)) {
            // A pair split by a line break is whole again once the break is gone.
            skipBreaks();
            if (i < n && t[i].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), t[i++].unicode());
        }
        if (!run.empty() && !(typed.contains(run.back()) && isCloser(c)))
            emitRun();
        run.push_back(c);
    }
    emitRun();
    return out;
}

QString joinDisplayLines(const QStringList &lines)
{
    QString out;
    for (const QString &line : lines) {
        out.append(line);
        out.append(kCrLf);
    }
    // The command right-trims its result, which, ending in CR LF, never ends in a space.
    return out;
}

QString reflowByCount(const QString &paragraph, int charsPerLine)
{
    if (charsPerLine < 1)
        return paragraph;
    const QStringView p(paragraph);
    QString pieces;
    pieces.reserve(p.size() + 2 * (p.size() / charsPerLine + 1));
    int inPiece = 0;
    for (qsizetype i = 0, units = 0; i < p.size(); i += units) {
        textcore::codePointAt(p, i, &units);
        pieces.append(p.sliced(i, units));
        if (++inPiece == charsPerLine) {
            pieces.append(kCrLf);
            inPiece = 0;
        }
    }
    if (inPiece > 0)
        pieces.append(kCrLf);
    // The trim takes the paragraph's own indent, which the first piece counted as characters.
    QString out = kIndent.toString();
    out.append(textcore::trimmedBlanks(pieces));
    return out;
}

} // namespace textops
