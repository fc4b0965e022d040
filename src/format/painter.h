// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "format/styles.h"

#include <QString>

#include <optional>

namespace format {

// The format the painter carries from one place of the document to another. It lives as long as
// the window and starts empty; an empty font name means nothing has been taken yet.
struct PainterFormat {
    QString fontName;
    int fontSize = 0;  // whole points
    QString color;     // the colour number as text
    bool bold = false;
    bool italic = false;
    bool strikeOut = false;
    bool underline = false;

    bool operator==(const PainterFormat &) const = default;
};

// A size the painter keeps: whole points, rounded to the nearest (10.5 becomes 11), so a size
// carried over looks as close as the record can hold.
int painterSize(double points);

// Takes the selection's format. A field the selection holds several values of keeps what the
// painter had, the others are still taken.
void define(PainterFormat &painter, const CharStyle &selection);

// What applying the painter sets; nullopt while nothing is defined (the name is empty), when the
// painter defines instead. Fields that cannot be set (no size yet, an unreadable colour) are left
// empty and so leave the selection's own.
std::optional<CharStyle> painterStyle(const PainterFormat &painter);

} // namespace format
