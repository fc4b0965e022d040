// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>

namespace document {

// One replacement in the editor's text (positions in the control's CR LF model): at pos, removed
// gave way to inserted.
struct TextEdit {
    int pos = 0;
    QString removed;
    QString inserted;
};

// A change of formatting, kept in whatever form the editor that made it can put back; the history
// only carries it. start and length (model positions) are what gets selected after undo or redo.
struct FormatChange {
    virtual ~FormatChange() = default;
    int start = 0;
    int length = 0;
};

// One recorded change: the replacements of one write of the editing control, in the order they happened.
struct UndoStep {
    QList<TextEdit> edits;
    // A rewrite of the whole text: undoing or redoing it leaves the caret and the view where they
    // are instead of moving them to the change.
    bool keepsPlace = false;
    // Formatting the step changed, if any; undoing puts back its state before (formatsBack set
    // in the inverted step), redoing its state after.
    std::shared_ptr<const FormatChange> formats;
    bool formatsBack = false;
};

// Where the caret and selection go after a step is undone or redone.
struct Placement {
    int selStart = 0;
    int selLength = 0;
};

// The edit history. It keeps what each change replaced and by what, never copies of the whole
// text, so its memory grows with the size of the edits; undo and redo restore the neighbouring
// state exactly.
class UndoHistory
{
public:
    // A fresh history whose first state is the text shown now (after a load).
    void reset();
    // A new change: appended to the undo list; the redo list is emptied.
    void record(UndoStep step);

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    qsizetype undoCount() const { return m_undo.size(); }
    qsizetype redoCount() const { return m_redo.size(); }

    // The step to take back (moved to the redo list) / to do again (moved back to the undo list).
    std::optional<UndoStep> takeUndo();
    std::optional<UndoStep> takeRedo();
    // Puts a step back when applying it failed, so the lists stay in step with the text.
    void restoreUndo(UndoStep step);
    void restoreRedo(UndoStep step);

    // Bytes held by the recorded texts, for measuring.
    qsizetype textBytes() const;

private:
    QList<UndoStep> m_undo;
    QList<UndoStep> m_redo;
};

// The step's inverse: applying it to the text after the step gives the text before it.
UndoStep inverted(const UndoStep &step);
// Applies a step to a string (used by tests and by commands that work on a copy).
QString applied(const QString &text, const UndoStep &step);

// The caret after undoing a step: an insertion taken back leaves the caret where it began; restored
// text is selected when it is longer than one character and not a lone paragraph break, otherwise
// the caret stands after it.
Placement placementAfterUndo(const UndoStep &step);
// The same rule for a step done again: its inserted text is selected or the caret follows it.
Placement placementAfterRedo(const UndoStep &step);

} // namespace document
Q_DECLARE_METATYPE(document::UndoStep)
