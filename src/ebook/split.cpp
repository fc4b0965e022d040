// SPDX-License-Identifier: GPL-3.0-or-later
#include "ebook/split.h"

using namespace Qt::StringLiterals;

namespace ebook {

QString safeFileName(QStringView title)
{
    constexpr qsizetype kMaxName = 60;
    static constexpr QStringView kForbidden = u"/\\:*?\"<>|";
    QString out;
    bool blank = false;
    for (QChar c : title) {
        if (c.isSpace() || c == u'\u3000') {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += u' ';
        blank = false;
        out += (c.unicode() < 0x20 || c == QChar(0x7F) || kForbidden.contains(c)) ? QChar(u'_') : c;
    }
    // The limit counts UTF-16 units. A cut that would end on the first half of a surrogate pair
    // drops that half too, so no unpaired surrogate is left in the name.
    if (out.size() > kMaxName) {
        out.truncate(kMaxName);
        if (out.back().isHighSurrogate())
            out.chop(1);
    }
    // This runs after truncation because the cut can leave a space at the end. A title made only
    // of dots and blanks ends up empty.
    while (!out.isEmpty() && (out.front() == u'.' || out.front() == u' '))
        out.remove(0, 1);
    while (!out.isEmpty() && (out.back() == u'.' || out.back() == u' '))
        out.chop(1);
    return out;
}

QList<ChapterPiece> splitAtHeadings(QStringView text, const ChapterRule &rule)
{
    const QList<Heading> headings = findHeadings(text, rule);
    QList<ChapterPiece> pieces;
    // When there are no headings, the front is the whole text.
    const qsizetype firstHeading = headings.isEmpty() ? text.size() : headings.first().position;
    const QStringView front = text.first(firstHeading);
    bool frontHasText = false;
    for (QChar c : front) {
        if (!c.isSpace() && c != u'\u3000') {
            frontHasText = true;
            break;
        }
    }
    // File numbers are zero-padded to at least three digits, or more when the heading count needs
    // them. With 1200 headings the width is 4, giving "0000 卷首.txt" through "1200 ….txt", which
    // still sort in order.
    const int width = std::max(3, int(QString::number(headings.size()).size()));
    auto number = [&](qsizetype n) { return u"%1"_s.arg(n, width, 10, QChar(u'0')); };
    // A text without headings always gives this one piece, even when it is empty or only blanks.
    if (frontHasText || headings.isEmpty())
        pieces.append({number(0) + u" 卷首.txt"_s, front.toString()});
    for (qsizetype k = 0; k < headings.size(); ++k) {
        const qsizetype end = k + 1 < headings.size() ? headings[k + 1].position : text.size();
        const QString name = safeFileName(headings[k].title);
        // A heading whose title cleans to nothing gets just its number, as in "007.txt".
        pieces.append({number(k + 1) + (name.isEmpty() ? QString() : u' ' + name) + u".txt"_s,
                       text.sliced(headings[k].position, end - headings[k].position).toString()});
    }
    return pieces;
}

} // namespace ebook
