// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/undohistory.h"

#include <algorithm>

namespace document {

void UndoHistory::reset()
{
    m_undo.clear();
    m_redo.clear();
}

void UndoHistory::record(UndoStep step)
{
    if (step.edits.isEmpty() && !step.formats)
        return;
    // A real change makes the redone future unreachable, so the redo list is dropped before the
    // step joins the undo list.
    m_redo.clear();
    m_undo.append(std::move(step));
}

std::optional<UndoStep> UndoHistory::takeUndo()
{
    if (m_undo.isEmpty())
        return std::nullopt;
    UndoStep s = m_undo.takeLast();
    // The step moves to the redo list as recorded, not inverted, so takeRedo hands back the same
    // step that takeUndo did.
    m_redo.append(s);
    return s;
}

std::optional<UndoStep> UndoHistory::takeRedo()
{
    if (m_redo.isEmpty())
        return std::nullopt;
    UndoStep s = m_redo.takeLast();
    m_undo.append(s);
    return s;
}

void UndoHistory::restoreUndo(UndoStep step)
{
    // Reverses takeUndo's move: the redo list's last entry is the copy takeUndo appended, so it is
    // removed before the step returns to the undo list.
    if (!m_redo.isEmpty())
        m_redo.removeLast();
    m_undo.append(std::move(step));
}

void UndoHistory::restoreRedo(UndoStep step)
{
    if (!m_undo.isEmpty())
        m_undo.removeLast();
    m_redo.append(std::move(step));
}

qsizetype UndoHistory::textBytes() const
{
    qsizetype n = 0;
    for (const QList<UndoStep> *list : {&m_undo, &m_redo})
        for (const UndoStep &s : *list)
            for (const TextEdit &e : s.edits)
                n += (e.removed.capacity() + e.inserted.capacity()) * qsizetype(sizeof(QChar)) + qsizetype(sizeof(TextEdit));
    return n;
}

UndoStep inverted(const UndoStep &step)
{
    UndoStep inv;
    inv.keepsPlace = step.keepsPlace;
    inv.formats = step.formats;
    inv.formatsBack = !step.formatsBack;
    inv.edits.reserve(step.edits.size());
    // Last edit first, with removed and inserted swapped. For example, "ab" inserted at 0 and then
    // "c" at 2 inverts to removing "c" at 2 and then "ab" at 0, so each position is still valid
    // when its edit is taken back.
    for (auto it = step.edits.crbegin(); it != step.edits.crend(); ++it)
        inv.edits.append(TextEdit{it->pos, it->inserted, it->removed});
    return inv;
}

QString applied(const QString &text, const UndoStep &step)
{
    QString out = text;
    for (const TextEdit &e : step.edits) {
        // A position outside the text is clamped to its ends, so the replacement lands at the
        // start or end.
        const qsizetype pos = std::clamp<qsizetype>(e.pos, 0, out.size());
        out.replace(pos, e.removed.size(), e.inserted);
    }
    return out;
}

namespace {

Placement around(int pos, const QString &restored)
{
    // For example, "abc" restored at 10 selects 10 to 13, while "x" leaves the caret at 11 and
    // "\r\n" at 12.
    if (restored.size() > 1 && restored != u"\r\n")
        return {pos, int(restored.size())};
    return {pos + int(restored.size()), 0};
}

} // namespace

Placement placementAfterUndo(const UndoStep &step)
{
    if (step.edits.isEmpty())
        return step.formats ? Placement{step.formats->start, step.formats->length} : Placement{};
    // The first replacement of the step is where the user's change began.
    const TextEdit &e = step.edits.first();
    if (e.removed.isEmpty())
        return {e.pos, 0};
    return around(e.pos, e.removed);
}

Placement placementAfterRedo(const UndoStep &step)
{
    if (step.edits.isEmpty())
        return step.formats ? Placement{step.formats->start, step.formats->length} : Placement{};
    // Redo places the caret by the last edit, where the change ended.
    const TextEdit &e = step.edits.last();
    if (e.inserted.isEmpty())
        return {e.pos, 0};
    return around(e.pos, e.inserted);
}

} // namespace document
