// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands/textcommand.h"

#include "app/commands/commandtable.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace app {

QString TextCommand::caption() const
{
    const std::span<const CommandEntry> table = commandTable();
    const auto entry = std::find_if(table.begin(), table.end(), [this](const CommandEntry &s) { return std::strcmp(s.name, item) == 0; });
    QString text = entry == table.end() ? QString() : plainCaption(QString::fromUtf8(entry->caption));
    if (*variant)
        text += u'(' + QString::fromUtf8(variant) + u')';
    return text;
}

const TextCommand &commandOf(std::span<const TextCommand> table, const char *item)
{
    const auto found = std::find_if(table.begin(), table.end(), [item](const TextCommand &c) { return std::strcmp(c.item, item) == 0; });
    Q_ASSERT(found != table.end());
    return *found;
}

const TextCommand &commandNamed(std::span<const TextCommand> table, const char *name)
{
    const auto found = std::find_if(table.begin(), table.end(), [name](const TextCommand &c) { return std::strcmp(c.name, name) == 0; });
    Q_ASSERT(found != table.end());
    return *found;
}

QString plainCaption(const QString &caption)
{
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)$"));
    QString text = caption;
    while (text.endsWith(u'.'))
        text.chop(1);
    text.remove(accessKey);
    text.remove(u'&');
    return text;
}

std::optional<int> intArgument(const QString &arg, const QString &what, QString *error)
{
    bool ok = false;
    const int n = arg.trimmed().toInt(&ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("%1 must be a whole number, not '%2'").arg(what, arg);
        return std::nullopt;
    }
    return n;
}

std::optional<int> NumberRule::parse(const QString &arg, QString *error) const
{
    const QString what = QString::fromLatin1(name);
    const std::optional<int> n = intArgument(arg, what, error);
    if (n && !accepts(*n)) {
        if (error)
            *error = QStringLiteral("%1 must be %2 or more, not %3").arg(what).arg(least).arg(*n);
        return std::nullopt;
    }
    return n;
}

} // namespace app
