// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>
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

// The address in text when it is one worth handing to the desktop: an absolute URL with the scheme
// http, https, ftp (each with a host) or mailto; "www.…" as http; file only for a folder or a regular
// file nobody may execute, as the desktop's handler for an executable is to run it. nullopt for
// anything else, which could start a program.
std::optional<QUrl> openableLink(const QString &text);
inline bool isOpenableLink(const QString &text) { return openableLink(text).has_value(); }

// An address kept in the settings, as the desktop may open it: http or https with a host, and
// nothing else; a "file:" address would have the desktop run a program.
std::optional<QUrl> webAddress(const QString &text);
// A mail address ("li@example.com", "mailto:" optional) as the mailto: link to open: one "@" with
// a name before it and a host after it, and no parameters: "?attach=…" has mail programs attach
// any file the user may read.
std::optional<QUrl> mailAddress(const QString &text);

// The names each on a line of its own, each after a CR LF, to follow the selection.
QString fileListBlock(const QStringList &names);

} // namespace textops
