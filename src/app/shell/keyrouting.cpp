// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell/keyrouting.h"

#include "app/commands/commandmap.h"
#include "app/shell/windowrules.h"
#include "platform/editorcontrol.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>

namespace app {

KeyRouting::KeyRouting(platform::EditorControl &editor, const CommandMap &commands, QObject *parent)
    : QObject(parent), m_editor(editor), m_commands(commands)
{
    connect(&editor, &platform::EditorControl::keyPressed, this, &KeyRouting::keyPressed);
    connect(&editor, &platform::EditorControl::keyReleased, this, &KeyRouting::keyReleased);
}

void KeyRouting::keyPressed(QKeyEvent *e)
{
    if (QAction *lock = m_commands.action(QStringLiteral("mnoexcel")); lock && lock->isChecked()) {
        lockedKey(e);
        return;
    }
    // Ctrl+Ins and Shift+Ins belong to menu items here, not to the editing box's copy and paste.
    // (Shift+Del stays the box's cut: deleting the file on a habitual keystroke is too costly.)
    if (e->key() == Qt::Key_Insert && (e->modifiers() == Qt::ControlModifier || e->modifiers() == Qt::ShiftModifier)) {
        const QString item = e->modifiers() == Qt::ControlModifier ? QStringLiteral("mnifenge")
                                                                   : QStringLiteral("mnifilename");
        if (QAction *a = m_commands.action(item); a && a->isEnabled()) {
            a->trigger();
            e->accept();
            return;
        }
    }
    // The control keeps no history of its own; its undo key runs the window's.
    if (e->matches(QKeySequence::Undo)) {
        Q_EMIT undoRequested();
        e->accept();
        return;
    }
    // Ctrl+Shift+Z is the redo key of every other editor; Ctrl+U stays the menu's.
    if (e->key() == Qt::Key_Z && e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        Q_EMIT redoRequested();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
        QTextEdit *w = m_editor.widget();
        w->setOverwriteMode(!w->overwriteMode());
        Q_EMIT overwriteToggled(w->overwriteMode());
        e->accept();
    }
}

void KeyRouting::keyReleased(QKeyEvent *e)
{
    // Text typed after a space returns to the editor's own font.
    if (e->key() == Qt::Key_Space && m_editor.selLength() == 0)
        m_editor.setSelFontName(m_editor.font().family());
}

void KeyRouting::lockedKey(QKeyEvent *e)
{
    const int caret = m_editor.selStart();
    const LockedKeyAction act = lockedKeyAction(m_editor.text(), caret, e->key(), e->text());
    if (act.beep)
        QApplication::beep();
    QTextEdit *w = m_editor.widget();
    switch (act.kind) {
    case LockedKeyAction::InsertNormally: return;
    case LockedKeyAction::Replace:
        // The editor then inserts the typed character where the replaced text began.
        m_editor.select(act.replaceStart, act.replaceLength);
        if (m_editor.setSelText(act.replacement))
            m_editor.setSelStart(act.replaceStart);
        return;
    case LockedKeyAction::Undo: Q_EMIT undoRequested(); break;
    case LockedKeyAction::MoveCaret: m_editor.setSelStart(caret + act.caretMove); break;
    case LockedKeyAction::LineDown: w->moveCursor(QTextCursor::Down); break;
    case LockedKeyAction::MoveToRowBelow:
        m_editor.setSelStart(caret + act.caretMove);
        w->moveCursor(QTextCursor::StartOfLine);
        w->moveCursor(QTextCursor::Down);
        w->moveCursor(QTextCursor::Down);
        break;
    }
    e->accept();
}

} // namespace app
