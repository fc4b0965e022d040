// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/speechtext.h"

#include <algorithm>
#include <cmath>

namespace reading {

namespace {

// Maps the speech bar's rate to words per minute and back, splits text into sentence spans for
// speaking, and turns the engine's 1-based code point positions into UTF-16 spans. wordsPerMinute
// interpolates linearly on each side of rate 0, and rateFromWordsPerMinute searches every rate
// through it. sentenceSpans walks the text once, closing a span at each line break or run of
// closing punctuation.
constexpr int kSlowestWpm = 80;
constexpr int kNormalWpm = 175;
constexpr int kFastestWpm = 450;

bool endsSentence(QChar c)
{
    return QStringView(u"。！？；…!?;.").contains(c);
}

bool closesQuote(QChar c)
{
    return QStringView(u"”’」』）》】\"')]").contains(c);
}

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

} // namespace

int wordsPerMinute(int rate)
{
    const int r = std::clamp(rate, kMinRate, kMaxRate);
    // Below zero each step is (175 − 80) / 10: rate −4 gives 175 + (−380) / 10 = 137, the integer
    // division truncating toward zero.
    if (r <= 0)
        return kNormalWpm + r * (kNormalWpm - kSlowestWpm) / -kMinRate;
    // Rate 4 gives 175 + 4 · 275 / 10 = 285.
    return kNormalWpm + r * (kFastestWpm - kNormalWpm) / kMaxRate;
}

int rateFromWordsPerMinute(int wpm)
{
    // Only a strictly smaller distance replaces the guess, so a tie keeps the rate held already, 0
    // included.
    int best = 0;
    for (int r = kMinRate; r <= kMaxRate; ++r) {
        if (std::abs(wordsPerMinute(r) - wpm) < std::abs(wordsPerMinute(best) - wpm))
            best = r;
    }
    return best;
}

QList<TextSpan> sentenceSpans(const QString &text)
{
    QList<TextSpan> spans;
    const int n = int(text.size());
    int start = 0;
    // The span from start to end is appended only if some character in it is not whitespace, but
    // start moves to end either way, so blank stretches drop out and spans stay in order.
    const auto close = [&](int end) {
        bool blank = true;
        for (int i = start; i < end && blank; ++i)
            blank = text.at(i).isSpace();
        if (!blank)
            spans.append({start, end - start});
        start = end;
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (isBreak(c)) {
            int end = i + 1;
            // CR LF counts as one break, so the LF does not close an empty span of its own.
            if (c == u'\r' && end < n && text.at(end) == u'\n')
                ++end;
            close(end);
            i = end - 1;
        } else if (endsSentence(c)) {
            int end = i + 1;
            // "..." or "？！" end one sentence, not several.
            while (end < n && (endsSentence(text.at(end)) || closesQuote(text.at(end))))
                ++end;
            // A Western full stop only ends a sentence before a blank or the end: not in 3.14 or a.b.
            if (c == u'.' && end < n && !text.at(end).isSpace()) {
                // The whole punctuation run is stepped over without closing, so the sentence
                // carries on.
                i = end - 1;
                continue;
            }
            close(end);
            i = end - 1;
        }
    }
    // Closes the tail after the last break; an empty or blank tail adds nothing.
    close(n);
    return spans;
}

CodePointMap::CodePointMap(const QString &text)
{
    m_starts.reserve(size_t(text.size()) + 1);
    for (int i = 0; i < text.size(); ++i) {
        m_starts.push_back(i);
        // A surrogate pair is one code point, so its low half gets no entry of its own.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    m_starts.push_back(int(text.size()));
}

int CodePointMap::toUtf16(int codePoint) const
{
    // Position 1 or less gives 0 and any position past the end gives the text's length; the long
    // arithmetic keeps codePoint − 1 from overflowing. For "a😀b", m_starts is {0, 1, 3, 4}, so
    // toUtf16(3) is 3.
    const long index = std::clamp<long>(long(codePoint) - 1, 0, long(m_starts.size()) - 1);
    return m_starts[size_t(index)];
}

TextSpan CodePointMap::span(int codePoint, int count) const
{
    const int start = toUtf16(codePoint);
    // With the same text, span(2, 1) runs from 1 to 3: length 2, the whole pair.
    const int end = toUtf16(codePoint + std::max(count, 0));
    return {start, end - start};
}

} // namespace reading
