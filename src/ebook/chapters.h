// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

// The chapters of a novel: which lines are headings, and their level.
namespace ebook {

// A heading is a short line of its own; anything longer is prose, whatever it starts with.
inline constexpr qsizetype kMaxHeadingLength = 40;

enum HeadingLevel : int {
    NotHeading = 0,
    Volume = 1,  // 卷, 部, 集: the level chapters are grouped under
    Chapter = 2,
};

// Which lines are headings: the built-in rule, or the user's regular expression (the settings key
// chapterpattern). A short line the expression matches (anywhere: anchor it with ^ to mean the
// start) is a chapter, or a volume when a group named "volume" took part in the match.
class ChapterRule
{
public:
    // An empty pattern is the built-in rule. A pattern that does not compile leaves the rule
    // invalid: it finds nothing, and error() says why.
    explicit ChapterRule(const QString &pattern = {});

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    bool isBuiltIn() const { return !m_custom; }

    // The level of one line (without its break); NotHeading for prose.
    HeadingLevel level(QStringView line) const;

private:
    std::optional<QRegularExpression> m_custom;
    int m_volumeGroup = -1;
    QString m_error;
};

struct Heading {
    qsizetype line = 0;      // from 0; CR LF, a lone CR and a lone LF each end a line
    qsizetype position = 0;  // where the line starts in the text
    HeadingLevel level = Chapter;
    QString title;           // the line without the blanks around it

    friend bool operator==(const Heading &, const Heading &) = default;
};

// Every heading of text in order, in one pass over it.
QList<Heading> findHeadings(QStringView text, const ChapterRule &rule = ChapterRule());

// The line without blanks (spaces, tabs, U+3000, no-break spaces) at either end.
QStringView trimmedLine(QStringView line);

} // namespace ebook
