// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands/writeback.h"

#include "document/paragraphdiff.h"
#include "platform/displayline.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QLabel>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <memory>

namespace app {

namespace {

// The busy word is also compared in the destructor, so text that something else put on the panel
// during the work is not overwritten by the text from before.
const QString kBusyWord = QStringLiteral("正在处理，请稍候……");

} // namespace

// The panel is looked up by objectName in the editor's top-level window; when none is found
// m_panel stays null and only the cursor changes. The start time taken here is what note()
// measures the half second from.
BusyScope::BusyScope(platform::EditorControl &editor)
    : m_panel(editor.widget()->window()->findChild<QLabel *>(QStringLiteral("StBar_2")))
    , m_started(QDateTime::currentMSecsSinceEpoch())
{
    // Each scope pushes one override cursor and its destructor pops one, so nested scopes undo
    // their cursors in stack order.
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void BusyScope::note()
{
    // Shows the word at most once per scope and only past 500 ms: a note at 300 ms returns, one at
    // 600 ms shows it.
    if (m_shown || !m_panel || QDateTime::currentMSecsSinceEpoch() - m_started < 500)
        return;
    m_shown = true;
    m_before = m_panel->text();
    m_panel->setText(kBusyWord);
    // repaint paints at once rather than at the next event, since the caller may be about to
    // block.
    m_panel->repaint();
}

BusyScope::~BusyScope()
{
    // Only the busy word is taken back: if another message replaced it meanwhile, that message
    // stays.
    if (m_shown && m_panel && m_panel->text() == kBusyWord)
        m_panel->setText(m_before);
    QApplication::restoreOverrideCursor();
}

QString computeAside(platform::EditorControl &editor, const std::function<QString()> &op)
{
    BusyScope busy(editor);
    // The worker is waited for before this returns, so it may write into a local.
    QString result;
    // The lambda holds op and result by reference, which holds because wait() below runs before
    // either goes out of scope.
    std::unique_ptr<QThread> worker(QThread::create([&op, &result] { result = op(); }));
    QEventLoop loop;
    // finished is emitted on the worker thread, so quit reaches the loop as a queued call and is
    // handled once exec runs, even when the worker ends first.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer ticker;
    // Every 100 ms the ticker lets busy show its word, so it appears about half a second into a
    // long computation.
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&busy] { busy.note(); });
    ticker.start(100);
    worker->start();
    // Paints and timers run, while keys and clicks are held back until the loop ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The thread has fully ended before the unique_ptr deletes it and before result is read.
    worker->wait();
    return result;
}

bool writeBackText(platform::EditorControl &editor, const QString &newText)
{
    const QString old = editor.text();
    // An equal text writes nothing, so no empty undo step is made.
    if (old == newText)
        return true;
    BusyScope busy(editor);
    busy.note();
    // Paragraph by paragraph, so the document changes only where the text does: dropping the blank
    // paragraphs of a novel removes them instead of writing the novel again. Matching a novel's
    // paragraphs takes a moment, in which the window keeps painting.
    QList<document::TextEdit> edits;
    // The diff runs on the worker; the empty string it returns is not used.
    computeAside(editor, [&] {
        edits = document::paragraphDiff(old, newText);
        return QString();
    });
    // The text can still change while the loop runs its non-input events; then the diff is taken
    // again, against the current text, on this thread.
    if (editor.text() != old)
        edits = document::paragraphDiff(editor.text(), newText);
    if (edits.size() == 1)
        return editor.replaceKeepingPlace(edits[0].pos, int(edits[0].removed.size()), edits[0].inserted);
    // As an undo step holds them: the last first.
    return editor.replaceManyKeepingPlace(QList<document::TextEdit>(edits.crbegin(), edits.crend()));
}

bool writeBackSelection(platform::EditorControl &editor, const QString &newText)
{
    if (editor.selText() == newText)
        return true;
    return editor.setSelText(newText);
}

bool rewriteText(platform::EditorControl &editor, const std::function<QString(const QString &)> &op)
{
    const QString text = editor.text();
    const QString result = computeAside(editor, [&op, text] { return op(text); });
    // When the text changed while op ran, the result is dropped and true is returned without
    // writing.
    return editor.text() != text || writeBackText(editor, result);
}

bool rewriteSelectionOrText(platform::EditorControl &editor, const std::function<QString(const QString &)> &op)
{
    // With a selection, op runs on this thread, without computeAside.
    if (editor.selLength() > 0)
        return writeBackSelection(editor, op(editor.selText()));
    return rewriteText(editor, op);
}

namespace {

bool rewrite(platform::EditorControl &editor, const TextCommand &command, const QString &text, const QStringList &args,
             bool (*write)(platform::EditorControl &, const QString &))
{
    const QString before = editor.text();
    std::optional<QString> result;
    computeAside(editor, [&] {
        QString refused;
        // The refusal message is not used: refused arguments leave result empty, and the run ends
        // without a write.
        result = runCommand(command, text, args, &refused);
        return QString();
    });
    // Text that arrived meanwhile from outside the editor (a clipboard capture) is not overwritten
    // by a result computed from the text before it.
    return !result || editor.text() != before || write(editor, *result);
}

} // namespace

bool rewriteText(platform::EditorControl &editor, const TextCommand &command, const QStringList &args)
{
    return rewrite(editor, command, editor.text(), args, writeBackText);
}

bool rewriteSelection(platform::EditorControl &editor, const TextCommand &command, const QStringList &args)
{
    return rewrite(editor, command, editor.selText(), args, writeBackSelection);
}

bool rewriteSelectionOrText(platform::EditorControl &editor, const TextCommand &command, const QStringList &args)
{
    return editor.selLength() > 0 ? rewriteSelection(editor, command, args) : rewriteText(editor, command, args);
}

bool rewriteDisplayLines(platform::EditorControl &editor, const TextCommand &command, const QStringList &args)
{
    // Soft-wrapped lines are joined with CR LF, so each display line reaches the command as a
    // paragraph of its own.
    return rewrite(editor, command, platform::displayLines(editor).join(QStringLiteral("\r\n")), args, writeBackText);
}

std::optional<int> askNumber(platform::Prompter &prompter, const QString &prompt, const QString &title,
                             const QString &defaultText)
{
    const std::optional<QString> answer = prompter.input(prompt, title, defaultText);
    if (!answer)
        return std::nullopt;
    bool ok = false;
    // The answer is parsed as a double, so a decimal such as "2.5" is accepted.
    const double v = answer->trimmed().toDouble(&ok);
    // Rejects non-numbers, infinities and NaN, and magnitudes over 1e9, which keeps the int
    // conversion in range.
    if (!ok || !std::isfinite(v) || std::abs(v) > 1e9)
        return std::nullopt;
    // lround rounds halves away from zero: "2.5" gives 3 and "-2.5" gives -3.
    return int(std::lround(v));
}

} // namespace app
