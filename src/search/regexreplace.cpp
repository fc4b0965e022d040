// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/regexreplace.h"

#include "textcore/chars.h"

#include <vector>

namespace search {

namespace {

// Prepended to every pattern so that CR, LF and CR LF all end a line; its length is subtracted
// again from error offsets so they point into the pattern as typed.
constexpr QStringView kLineEnds = u"(*ANYCRLF)";

// A replacement template cut into literal runs and group references, parsed once for all matches.
struct Piece {
    // 0 stands for the whole match, 1 to 9 for a capture group.
    int group = -1; // -1: literal
    QString literal;
};

// A $ followed by a digit above captureCount, or by any other character, stays literal, as does a
// final $. With one group, "$1-$$x" gives group 1, then the literal "-$x".
std::vector<Piece> parseReplacement(const QString &replacement, int captureCount)
{
    std::vector<Piece> pieces;
    QString literal;
    // Pushing pending literal text before each group piece keeps the pieces in template order;
    // std::exchange leaves literal empty for the next run.
    auto flush = [&] {
        if (!literal.isEmpty())
            pieces.push_back({-1, std::exchange(literal, QString())});
    };
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        const QChar next = i + 1 < replacement.size() ? replacement[i + 1] : QChar();
        if (c != u'$' || next.isNull()) {
            literal += c;
        } else if (next == u'$') {
            literal += u'$';
            ++i;
        } else if (next == u'&') {
            flush();
            pieces.push_back({0, {}});
            ++i;
        } else if (next >= u'1' && next <= u'9' && next.unicode() - u'0' <= captureCount) {
            flush();
            pieces.push_back({next.unicode() - u'0', {}});
            ++i;
        } else {
            literal += c;
        }
    }
    flush();
    return pieces;
}

} // namespace

Pattern compilePattern(const QString &pattern, const RegexOptions &options)
{
    QRegularExpression::PatternOptions flags = QRegularExpression::NoPatternOption;
    if (options.ignoreCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    if (options.multiline)
        flags |= QRegularExpression::MultilineOption;
    Pattern p{QRegularExpression(kLineEnds + pattern, flags), {}, -1};
    if (!p.re.isValid()) {
        p.error = p.re.errorString();
        // Clamped at 0 so an error reported within the prefix never yields a negative offset.
        p.errorOffset = std::max<qsizetype>(p.re.patternErrorOffset() - kLineEnds.size(), 0);
    }
    return p;
}

QList<Range> regexMatches(const QString &text, const QRegularExpression &re, bool global)
{
    QList<Range> found;
    // Offsets in the copy are offsets in the text.
    const QString subject = textcore::matchableText(text);
    if (!global) {
        const QRegularExpressionMatch m = re.match(subject);
        if (m.hasMatch())
            found.append({m.capturedStart(), m.capturedLength()});
        return found;
    }
    for (auto it = re.globalMatch(subject); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found.append({m.capturedStart(), m.capturedLength()});
    }
    return found;
}

QString regexReplace(const QString &text, const QRegularExpression &re, const QString &replacement, bool global,
                     qsizetype *count)
{
    if (count)
        *count = 0;
    if (!re.isValid())
        return text;
    const std::vector<Piece> pieces = parseReplacement(replacement, re.captureCount());
    // The matches are found in a copy with lone surrogates made U+FFFD; what is kept and what the
    // groups took is copied from the text itself, so surrogates outside the matches stay as they were.
    const QString subject = textcore::matchableText(text);
    const QStringView source(text);
    QString out;
    qsizetype copied = 0;
    qsizetype n = 0;
    auto substitute = [&](const QRegularExpressionMatch &m) {
        // Reserving only on the first match leaves out unallocated when nothing matches.
        if (n == 0)
            out.reserve(text.size());
        // The stretch between the previous match's end and this match's start comes from text, not
        // from subject.
        out.append(QStringView(text).mid(copied, m.capturedStart() - copied));
        for (const Piece &p : pieces) {
            if (p.group < 0)
                out.append(p.literal);
            else if (m.capturedStart(p.group) >= 0)
                out.append(source.sliced(m.capturedStart(p.group), m.capturedLength(p.group)));
        }
        copied = m.capturedEnd();
        ++n;
    };
    if (global) {
        for (auto it = re.globalMatch(subject); it.hasNext();)
            substitute(it.next());
    } else if (const QRegularExpressionMatch m = re.match(subject); m.hasMatch()) {
        substitute(m);
    }
    // With no match the text comes back as is and count stays 0.
    if (n == 0)
        return text;
    out.append(QStringView(text).mid(copied));
    if (count)
        *count = n;
    return out;
}

} // namespace search
