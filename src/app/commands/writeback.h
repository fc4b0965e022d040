// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/commands/commandcontext.h"
#include "app/commands/textcommand.h"

#include <QString>

#include <functional>
#include <optional>

namespace platform {
class EditorControl;
class Prompter;
} // namespace platform

class QLabel;

namespace app {

// While a command works on a large text: the busy pointer at once and, past half a second, a word on
// the status bar's second panel, both taken back at the end. Nestable.
class BusyScope
{
public:
    explicit BusyScope(platform::EditorControl &editor);
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

    // Shows the word now when the work has already lasted half a second, ahead of a stretch that
    // cannot paint.
    void note();

private:
    QLabel *m_panel = nullptr;
    QString m_before;
    qint64 m_started = 0;
    bool m_shown = false;
};

// Computes op on a worker thread while the window keeps painting; keys and clicks wait until it is
// done, so the text cannot change under it.
QString computeAside(platform::EditorControl &editor, const std::function<QString()> &op);

// Writes a new whole text back as one change that replaces only the paragraphs where it differs from
// the old one, and in them only the characters that differ, so formatting elsewhere survives and the
// edit history keeps just what changed. Nothing is written when the text is unchanged. False when
// protected text refused the change.
bool writeBackText(platform::EditorControl &editor, const QString &newText);
// The same for the selection: replaces the selection by newText (one change) unless it is unchanged.
bool writeBackSelection(platform::EditorControl &editor, const QString &newText);

// Reads the whole text, applies op, writes the result back as above.
bool rewriteText(platform::EditorControl &editor, const std::function<QString(const QString &)> &op);
// The selection when there is one, else the whole text.
bool rewriteSelectionOrText(platform::EditorControl &editor, const std::function<QString(const QString &)> &op);

// A command of a family's table run from its menu item, with the answers the item asked for as its
// arguments. Arguments the command refuses end it quietly, as a cancelled box does: the user saw the
// question and the text stays as it was. Each writes back as above: the whole text, the selection,
// the selection when there is one else the whole text, or the display lines (soft wraps become
// breaks) replacing the whole text.
bool rewriteText(platform::EditorControl &editor, const TextCommand &command, const QStringList &args = {});
bool rewriteSelection(platform::EditorControl &editor, const TextCommand &command, const QStringList &args = {});
bool rewriteSelectionOrText(platform::EditorControl &editor, const TextCommand &command, const QStringList &args = {});
bool rewriteDisplayLines(platform::EditorControl &editor, const TextCommand &command, const QStringList &args = {});

// An input box whose answer must be a whole number (a decimal answer is rounded); nullopt when the user
// cancels or the answer is not a number.
std::optional<int> askNumber(platform::Prompter &prompter, const QString &prompt, const QString &title,
                             const QString &defaultText = QString());

} // namespace app
