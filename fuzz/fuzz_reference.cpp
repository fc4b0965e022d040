// SPDX-License-Identifier: GPL-3.0-or-later
// The idiom list and the proofing dictionary are data files a user may replace or edit: their readers
// and the proofing walk must survive any bytes, and so must the reminder's answer and the code lookup.
#include "document/mtextutf.h"
#include "reference/idioms.h"
#include "reference/proofing.h"
#include "reference/reminder.h"
#include "reference/symbols.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = document::decodeDetect(bytes);

    const QStringList idioms = reference::idiomEntries(text);
    for (const QString &e : idioms.mid(0, 64)) {
        if (e.isEmpty() || !reference::idiomDisplay(e).startsWith(QStringLiteral("成语：")))
            std::abort();
    }
    (void)reference::idiomPrefixIndex(idioms, text.left(4));

    // The dictionary walked over its own text: every step stays inside the text it was given.
    const QList<reference::ProofEntry> entries = reference::proofEntries(text);
    reference::ProofingWalk walk(entries);
    QString doc = text.left(2048);
    reference::ProofingWalk::Step s = walk.begin(doc);
    for (int i = 0; i < 16 && s.selStart >= 0; ++i) {
        if (s.selStart + s.selLength > doc.size())
            std::abort();
        s = (i % 3 == 0) ? walk.change(doc, s.selStart, s.selLength, walk.replacement())
            : (i % 3 == 1) ? walk.ignoreOnce(doc)
                           : walk.changeAll(doc);
        if (s.newText)
            doc = *s.newText;
        // Each change may grow the text by what the entry's replacement adds: stepping on through
        // a text made ever larger tells nothing more of the walk.
        if (doc.size() > 65536)
            break;
    }
    (void)reference::proofreadAutomatically(text.left(2048), entries);

    if (const std::optional<QString> codes = reference::gb2312Codes(text.left(256)); codes && codes->size() < text.left(256).size())
        std::abort();
    (void)reference::reminderMoment(text.left(64), QDateTime::currentDateTime());
    return 0;
}
