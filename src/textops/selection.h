// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace textops {

struct TextSpan {
    int start = 0;
    int length = 0;
    bool operator==(const TextSpan &) const = default;
};

// The block between the marked block start and the caret, whichever of the two comes first.
TextSpan blockBetween(int blockStart, int caret);

// How the selection grows from a bracket to its partner: over everything up to, not including, the
// first partner, forward from an opening bracket and backward from a closing one. Nesting is not
// counted. nullopt unless the selection is exactly one bracket of the known pairs.
struct BracketReach {
    QString partner;
    bool forward = true;
};
std::optional<BracketReach> bracketReach(QStringView selected);

// Whether the text is an address worth handing to the desktop: an absolute URL with the scheme
// http, https, ftp (each with a host), mailto or file. Anything else could start a program.
bool isOpenableLink(const QString &text);

// The names each on a line of its own, each after a CR LF, to follow the selection.
QString fileListBlock(const QStringList &names);

} // namespace textops
