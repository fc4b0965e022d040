// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The multi-slot clipboard's store: up to 25 texts that passed through the clipboard, each once.
namespace clipboard {

class SlotStore
{
public:
    static constexpr int kSlots = 25;

    enum class Offer {
        Ignored, // an empty text, or one a slot already holds
        Stored,  // now the last slot
        Full,    // every slot is used: the text was not stored
    };

    Offer offer(const QString &text);
    // Slot k (1-based) leaves; the slots after it move up one place. False for a k that names no slot.
    bool remove(int k);
    void clear() { m_texts.clear(); }

    int count() const { return int(m_texts.size()); }
    // Slot k, 1-based; empty for a k that names no slot.
    QString text(int k) const { return m_texts.value(k - 1); }
    const QStringList &texts() const { return m_texts; }

private:
    QStringList m_texts;
};

// The first bytes bytes of text in GBK, cut only between characters: a character that would not fit
// whole is left out rather than cut in half.
QString gbkLeft(const QString &text, int bytes);

// A slot button's caption: the first 16 GBK bytes of the text after its leading blanks, then "..".
// Line breaks and tabs read as blanks, so a button stays one row high.
QString slotCaption(const QString &text);

// The slot named by the clear-one box: its number when it names a used slot, else nullopt.
std::optional<int> slotNumber(const QString &boxText, int count);

// Window heights in twips: one row per slot below the buttons, or the height of the cleared window.
inline int slotWindowHeight(int count) { return count * 335 + 625; }
inline constexpr int kClearedWindowHeight = 960;

// The message when all 25 slots are used.
inline QString fullMessage()
{
    return QStringLiteral(" 你已经存满25次剪切板数据，不能再存了，请清空一些再存吧!  ");
}

} // namespace clipboard
