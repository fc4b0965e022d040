// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/cli/textcli.h"

#include <QBuffer>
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

} // namespace test
