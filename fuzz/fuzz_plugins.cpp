// SPDX-License-Identifier: GPL-3.0-or-later
// Plug-in lists on hostile bytes, decoded as the program reads its data files: every entry comes from
// one line cut at its first "=", the command a name runs is that of the first line of the name, and
// splitting a command into program and arguments always ends.
#include "app/printing/pluginlist.h"
#include "document/textfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = document::decodeText(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size))).text;
    const QList<app::PluginEntry> entries = app::parsePluginList(text);
    if (entries.size() > text.count(u'=') || entries.size() > text.size())
        std::abort();
    for (const app::PluginEntry &e : entries) {
        if (e.name.contains(u'=') || e.name.contains(u'\n') || e.command.contains(u'\n'))
            std::abort();
        const std::optional<QString> first = app::pluginCommand(text, e.name);
        if (!first)
            std::abort();
        (void)app::splitCommand(*first);
    }
    return 0;
}
