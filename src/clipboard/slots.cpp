// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/slots.h"

#include "clipboard/capture.h"
#include "document/mtextutf.h"

namespace clipboard {

// Keeps the multi-slot clipboard's texts in order of arrival and derives what its window shows.
// offer appends a text that is non-empty and not yet held while fewer than kSlots are stored, and
// remove shifts later slots up. slotCaption flattens and trims a text, then cuts it with gbkLeft,
// which measures each character by encoding it alone.
SlotStore::Offer SlotStore::offer(const QString &text)
{
    if (text.isEmpty() || m_texts.contains(text))
        return Offer::Ignored;
    if (count() >= kSlots)
        return Offer::Full;
    m_texts.append(text);
    return Offer::Stored;
}

bool SlotStore::remove(int k)
{
    if (k < 1 || k > count())
        return false;
    m_texts.removeAt(k - 1);
    return true;
}

QString gbkLeft(const QString &text, int bytes)
{
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QStringView ch = QStringView(text).mid(i, width);
        // GB18030 is GBK for every character GBK has, and gives the rest four bytes.
        const int size = int(document::encodeGb18030(ch).size());
        // With 16 bytes, eight two-byte Chinese characters fill the caption exactly, and a ninth
        // is left out whole.
        if (used + size > bytes)
            break;
        out += ch;
        used += size;
        i += width;
    }
    return out;
}

QString slotCaption(const QString &text)
{
    QString flat = text;
    for (QChar &c : flat) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    return gbkLeft(trimLeadingBlanks(flat), 16) + QStringLiteral("..");
}

std::optional<int> slotNumber(const QString &boxText, int count)
{
    bool ok = false;
    // " 3 " gives 3; 0, a number above count or non-numeric text gives nullopt.
    const int k = boxText.trimmed().toInt(&ok);
    if (!ok || k < 1 || k > count)
        return std::nullopt;
    return k;
}

} // namespace clipboard
