// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: hzpygen UNIHAN_READINGS OUTPUT writes the pinyin table "hzpy.dll" from the
// kMandarin readings of the Unicode Han database. The table is written in UTF-8, which the program
// reads as readily as GB18030 and which holds every character Unihan has a reading for.
#include "textops/pinyin.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: hzpygen UNIHAN_READINGS OUTPUT\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "hzpygen: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString table = textops::pinyinTableFromUnihan(QString::fromUtf8(in.readAll()));
    // An empty table means the input was not what we expect; better to fail the build than to ship it.
    if (table.isEmpty()) {
        std::fprintf(stderr, "hzpygen: no kMandarin readings in %s\n", qPrintable(args[1]));
        return 1;
    }
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly) || out.write(table.toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "hzpygen: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
