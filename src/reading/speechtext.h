// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <vector>

// Text handed to the speech engine and positions coming back from it.
namespace reading {

// The speech bar's rate runs from −10 to 10; 0 is the engine's normal speed.
inline constexpr int kMinRate = -10;
inline constexpr int kMaxRate = 10;
inline bool rateInRange(int rate)
{
    return rate >= kMinRate && rate <= kMaxRate;
}

// espeak-ng's words per minute: −10 is its slowest (80), 0 its default (175), 10 its fastest (450).
// Rates outside the range are clamped.
int wordsPerMinute(int rate);
// The nearest rate for a speed in words per minute.
int rateFromWordsPerMinute(int wpm);

struct TextSpan {
    int start = 0;
    int length = 0;
    int end() const { return start + length; }
    friend bool operator==(const TextSpan &, const TextSpan &) = default;
};

// Sentences for speaking and for skipping back and forth: each ends after its closing punctuation
// (Chinese or Western, with any closing quotes and brackets after it) or at a line break. Spans
// that hold only blanks are left out; the spans cover the text in order.
QList<TextSpan> sentenceSpans(const QString &text);

// The engine counts positions in characters (code points) from 1; the editor counts UTF-16 units
// from 0. Built once per spoken text.
class CodePointMap
{
public:
    explicit CodePointMap(const QString &text);
    // UTF-16 index of the 1-based code point position; the text's length past its end.
    int toUtf16(int codePoint) const;
    // The UTF-16 span of count code points from the 1-based position.
    TextSpan span(int codePoint, int count) const;

private:
    std::vector<int> m_starts; // UTF-16 index of every code point, then the text's length
};

} // namespace reading
