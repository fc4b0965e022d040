// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/selection.h"

#include <QUrl>

namespace textops {

TextSpan blockBetween(int blockStart, int caret)
{
    if (blockStart < caret)
        return {blockStart, caret - blockStart};
    return {caret, blockStart - caret};
}

std::optional<BracketReach> bracketReach(QStringView selected)
{
    if (selected.size() != 1)
        return std::nullopt;
    static constexpr char16_t kOpening[] = u"<({[“《（";
    static constexpr char16_t kClosing[] = u">)}]”》）";
    const QStringView opening(kOpening), closing(kClosing);
    if (const qsizetype i = opening.indexOf(selected[0]); i >= 0)
        return BracketReach{QString(closing[i]), true};
    if (const qsizetype i = closing.indexOf(selected[0]); i >= 0)
        return BracketReach{QString(opening[i]), false};
    return std::nullopt;
}

bool isOpenableLink(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"ftp")
        return !url.host().isEmpty();
    if (scheme == u"mailto" || scheme == u"file")
        return !url.path().isEmpty();
    return false;
}

QString fileListBlock(const QStringList &names)
{
    QString block;
    for (const QString &name : names) {
        block += QStringLiteral("\r\n");
        block += name;
    }
    return block;
}

} // namespace textops
