// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace format {

// The character format of a selection. An empty field means "several values" when read from a
// selection and "leave as it is" when applied, so one value serves both directions.
struct CharStyle {
    std::optional<QString> fontName;
    std::optional<double> fontSize; // points
    std::optional<QColor> color;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strikeOut;
    std::optional<int> charOffset; // twips above (positive) or below the baseline

    bool operator==(const CharStyle &) const = default;
    bool isEmpty() const { return *this == CharStyle{}; }
};

// The paragraph format of a selection, read and applied the same way. Indents are in twips:
// indent is where the first line starts, hangingIndent how far right of it the other lines start.
struct ParaStyle {
    std::optional<int> indent;
    std::optional<int> hangingIndent;
    std::optional<int> rightIndent;
    std::optional<int> alignment; // 0 left, 1 right, 2 centre, 3 justified
    std::optional<bool> bullet;

    bool operator==(const ParaStyle &) const = default;
    bool isEmpty() const { return *this == ParaStyle{}; }
};

// Two runs seen as one selection: each field keeps its value where both agree and is empty (mixed)
// where they differ or either is already mixed.
CharStyle merged(const CharStyle &a, const CharStyle &b);
ParaStyle merged(const ParaStyle &a, const ParaStyle &b);

// The fields of over that hold a value replace those of base.
CharStyle overlaid(const CharStyle &base, const CharStyle &over);

} // namespace format
