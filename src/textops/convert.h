// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

namespace textops {

// Letter case. Every character maps to exactly one character (simple case mapping), so a selection
// keeps its length: "ß" stays "ß" instead of growing into "SS".
QString toUpperCase(const QString &text);
QString toLowerCase(const QString &text);
// The first character of every word upper case, the rest lower case. Words are separated only by
// space, tab, LF, VT, FF, CR and NUL, so "o'neil" becomes "O'neil" and "(ab" stays "(ab".
QString toProperCase(const QString &text);

// The 62-pair width table: upper-case letters, digits and 26 symbols, some of which map to
// non-full-width forms (* ↔ ×, / ↔ ÷, . ↔ 。, \ ↔ 、, $ ↔ ￥). Lower-case letters, the space and
// quotation marks are not in the table and never change.
QString toHalfWidth(const QString &text);
QString toFullWidth(const QString &text);

// Simplified and traditional Chinese through one OpenCC configuration, loaded once. Characters the
// dictionaries do not cover stay as they are; phrase rules may change the length of the text.
class ChineseConverter
{
public:
    enum class Direction { ToTraditional, ToSimplified };

    explicit ChineseConverter(Direction direction);
    ~ChineseConverter();
    ChineseConverter(const ChineseConverter &) = delete;
    ChineseConverter &operator=(const ChineseConverter &) = delete;

    // False when the configuration or its dictionaries could not be loaded; convert() then returns
    // the text unchanged.
    bool isValid() const;
    QString convert(const QString &text) const;

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

// The shared converters of the two menu commands (each loaded on first use).
QString toTraditional(const QString &text);
QString toSimplified(const QString &text);

} // namespace textops
