// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session/edithistory.h"

#include "platform/editorcontrol.h"

#include <QApplication>
#include <QTextEdit>

namespace app {

EditHistory::EditHistory(platform::EditorControl &editor, QObject *parent) : QObject(parent), m_editor(editor)
{
    connect(&m_editor, &platform::EditorControl::edited, this, [this](const document::UndoStep &step) {
        if (!m_recording)
            return;
        m_history.record(step);
        Q_EMIT refreshed();
    });
}

bool EditHistory::apply(const document::UndoStep &step)
{
    // Taking back a rewrite of the whole text of a novel takes a moment.
    struct Busy {
        bool on;
        explicit Busy(bool large) : on(large) { if (on) QApplication::setOverrideCursor(Qt::BusyCursor); }
        ~Busy() { if (on) QApplication::restoreOverrideCursor(); }
    } busy(step.keepsPlace);
    // A whole-text rewrite's many replacements go back as the one change they were made as.
    if (step.keepsPlace && step.edits.size() > 1) {
        if (!m_editor.replaceManyKeepingPlace(step.edits))
            return false;
    } else {
        for (const document::TextEdit &e : step.edits) {
            // Compared in the model text, which costs no copy of a stretch that may be the whole novel.
            const QString text = m_editor.text();
            if (e.pos < 0 || e.pos + e.removed.size() > text.size()
                || QStringView(text).sliced(e.pos, e.removed.size()) != e.removed)
                return false;
            if (step.keepsPlace) {
                if (!m_editor.replaceKeepingPlace(e.pos, int(e.removed.size()), e.inserted))
                    return false;
                continue;
            }
            m_editor.select(e.pos, int(e.removed.size()));
            if (!m_editor.setSelText(e.inserted))
                return false;
        }
    }
    if (step.formats)
        m_editor.restoreFormats(*step.formats, step.formatsBack);
    return true;
}

void EditHistory::undo()
{
    if (m_recording && m_history.canUndo()) {
        m_recording = false;
        const document::UndoStep step = *m_history.takeUndo();
        m_editor.hideSelection(true);
        if (apply(document::inverted(step))) {
            if (!step.keepsPlace) {
                const document::Placement p = document::placementAfterUndo(step);
                m_editor.select(p.selStart, p.selLength);
            }
        } else {
            // Protected text refused the change: the history keeps the step, nothing half-done.
            m_history.restoreUndo(step);
        }
        m_editor.hideSelection(false);
    }
    Q_EMIT refreshed();
    m_recording = true;
    m_editor.widget()->setFocus();
}

void EditHistory::redo()
{
    if (m_recording && m_history.canRedo()) {
        m_recording = false;
        const document::UndoStep step = *m_history.takeRedo();
        m_editor.hideSelection(true);
        if (apply(step)) {
            if (!step.keepsPlace) {
                const document::Placement p = document::placementAfterRedo(step);
                m_editor.select(p.selStart, p.selLength);
            }
        } else {
            m_history.restoreRedo(step);
        }
        m_editor.hideSelection(false);
    }
    Q_EMIT refreshed();
    m_recording = true;
    m_editor.widget()->setFocus();
}

} // namespace app
