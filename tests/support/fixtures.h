// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace test {

// The bytes of a file in tests/data, by its path there ("text/hongloumeng-ch01.gbk.txt").
inline QByteArray fixtureBytes(const QString &relative)
{
    QFile f(QStringLiteral(QUILLET_FIXTURES "/") + relative);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(relative));
    return f.readAll();
}

} // namespace test
