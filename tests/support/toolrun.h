// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/cli/textcli.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringList>

namespace test {

// One quillet-text run over in-memory streams.
struct ToolRun {
    int status;
    QByteArray out;
    QByteArray err;
};

// ask: what answers a password question (nobody, unless given).
inline ToolRun runTool(const QStringList &args, const QByteArray &input = {},
                       document::CodePage cp = document::CodePage::Utf8, app::PasswordReader ask = {})
{
    QByteArray inBytes = input, outBytes, errBytes;
    QBuffer in(&inBytes), out(&outBytes), err(&errBytes);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status = app::runTextTool(args, {&in, &out, &err, std::move(ask)}, cp);
    return {status, outBytes, errBytes};
}

// The first word of English prose in what quillet-text wrote to standard error, else nothing. What
// the user typed (said), the program's name, options, file names and placeholders in capitals are
// no prose.
inline QString englishIn(const QByteArray &err, const QStringList &said)
{
    QString message = QString::fromUtf8(err).remove(QStringLiteral("quillet-text"));
    for (const QString &s : said) {
        // "--key=abc" may be quoted as its value alone.
        for (const QString &typed : {s, s.section(u'=', 1)}) {
            if (!typed.isEmpty())
                message.remove(typed);
        }
    }
    static const QRegularExpression notProse(QStringLiteral("-{1,2}[a-z][a-z-]*|[\\w-]+\\.[a-z0-9]+")), word(QStringLiteral("[a-z]{2,}"));
    message.remove(notProse);
    return word.match(message).captured();
}

} // namespace test
