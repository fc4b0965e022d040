// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/basket.h"

#include "clipboard/capture.h"

namespace clipboard {

QString basketInsertion(const QString &selection, const QString &dropped, bool breakAfter, bool gatheringForFiles)
{
    QString out = selection + trimLeadingBlanks(dropped);
    if (breakAfter)
        out += gatheringForFiles ? QStringLiteral("\r\n") : QStringLiteral("\r\n\r\n");
    return out;
}

} // namespace clipboard
