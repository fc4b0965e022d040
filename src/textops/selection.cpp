// SPDX-License-Identifier: GPL-3.0-or-later
#include "textops/selection.h"

#include <QFileInfo>

#include <QUrl>

namespace textops {

// The smaller of the two positions starts the span and the difference is its length: blockStart 10
// and caret 4 give {4, 6}; equal positions give an empty span at the caret.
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
    // The two lists pair by position: the i-th opening bracket's partner is the i-th closing one,
    // so "（" finds "）".
    static constexpr char16_t kOpening[] = u"<({[“《（";
    static constexpr char16_t kClosing[] = u">)}]”》）";
    const QStringView opening(kOpening), closing(kClosing);
    // The selection is one UTF-16 unit, so only brackets in the Basic Multilingual Plane can
    // match.
    if (const qsizetype i = opening.indexOf(selected[0]); i >= 0)
        return BracketReach{QString(closing[i]), true};
    if (const qsizetype i = closing.indexOf(selected[0]); i >= 0)
        return BracketReach{QString(opening[i]), false};
    return std::nullopt;
}

std::optional<QUrl> openableLink(const QString &text)
{
    QString address = text.trimmed();
    if (address.startsWith(u"www.", Qt::CaseInsensitive))
        address.prepend(u"http://");
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https" || scheme == u"ftp")
        return url.host().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    // The whole address goes through mailAddress, which strips "mailto:" again and refuses any
    // query or second recipient.
    if (scheme == u"mailto")
        return mailAddress(address);
    if (scheme == u"file" && url.isLocalFile() && !url.toLocalFile().isEmpty()) {
        // The desktop runs an executable it is asked to open; a folder or a document it shows.
        const QFileInfo info(url.toLocalFile());
        // A regular file passes only with no execute bit for owner, group or others; a path that
        // is neither a folder nor a file gives nullopt.
        if (info.isDir() || (info.isFile() && !(info.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther))))
            return url;
    }
    return std::nullopt;
}

std::optional<QUrl> webAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return std::nullopt;
    return url;
}

std::optional<QUrl> mailAddress(const QString &text)
{
    QString address = text.trimmed();
    if (address.startsWith(u"mailto:", Qt::CaseInsensitive))
        address.remove(0, 7);
    const qsizetype at = address.indexOf(u'@');
    // at <= 0 refuses an empty name, the next test an empty host, and the count a second "@".
    if (at <= 0 || at == address.size() - 1 || address.count(u'@') != 1)
        return std::nullopt;
    // No parameters, no second recipient, no escapes that could spell either.
    for (const QChar c : address) {
        if (c == u'?' || c == u'&' || c == u'%' || c == u',' || c == u';' || c == u'#' || c == u'/' || c == u'\\'
            || c.isSpace() || c.unicode() < 0x20 || c == u'<' || c == u'>' || c == u'"')
            return std::nullopt;
    }
    // The scheme is written anew in lower case whatever case was typed.
    const QUrl url(QStringLiteral("mailto:") + address, QUrl::StrictMode);
    if (!url.isValid() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return url;
}

QString fileListBlock(const QStringList &names)
{
    QString block;
    for (const QString &name : names) {
        // Each name is preceded by CR LF, so an empty list gives an empty string and ["a", "b"]
        // gives "\r\na\r\nb".
        block += QStringLiteral("\r\n");
        block += name;
    }
    return block;
}

} // namespace textops
