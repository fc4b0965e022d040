// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands/writeback.h"

#include "platform/displayline.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"

#include <cmath>

namespace app {

bool writeBackText(platform::EditorControl &editor, const QString &newText)
{
    const QString old = editor.text();
    if (old == newText)
        return true;
    // The differing stretch: everything between the common head and the common tail.
    qsizetype head = 0;
    const qsizetype limit = std::min(old.size(), newText.size());
    while (head < limit && old[head] == newText[head])
        ++head;
    // Never split a CR LF or a surrogate pair between the kept and the replaced part.
    while (head > 0 && (old[head - 1] == u'\r' || old[head - 1].isHighSurrogate()))
        --head;
    qsizetype tail = 0;
    while (tail < limit - head && old[old.size() - 1 - tail] == newText[newText.size() - 1 - tail])
        ++tail;
    while (tail > 0 && (old[old.size() - tail] == u'\n' || old[old.size() - tail].isLowSurrogate()))
        --tail;
    return editor.replaceKeepingPlace(int(head), int(old.size() - head - tail),
                                      newText.mid(head, newText.size() - head - tail));
}

bool writeBackSelection(platform::EditorControl &editor, const QString &newText)
{
    if (editor.selText() == newText)
        return true;
    return editor.setSelText(newText);
}

bool rewriteText(platform::EditorControl &editor, const std::function<QString(const QString &)> &op)
{
    return writeBackText(editor, op(editor.text()));
}

bool rewriteSelectionOrText(platform::EditorControl &editor, const std::function<QString(const QString &)> &op)
{
    if (editor.selLength() > 0)
        return writeBackSelection(editor, op(editor.selText()));
    return rewriteText(editor, op);
}

namespace {

bool rewrite(platform::EditorControl &editor, const TextCommand &command, const QString &text, const QStringList &args,
             bool (*write)(platform::EditorControl &, const QString &))
{
    QString refused;
    const std::optional<QString> result = command.run(text, args, &refused);
    return !result || write(editor, *result);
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
    return rewrite(editor, command, platform::displayLines(editor).join(QStringLiteral("\r\n")), args, writeBackText);
}

std::optional<int> askNumber(platform::Prompter &prompter, const QString &prompt, const QString &title,
                             const QString &defaultText)
{
    const std::optional<QString> answer = prompter.input(prompt, title, defaultText);
    if (!answer)
        return std::nullopt;
    bool ok = false;
    const double v = answer->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::abs(v) > 1e9)
        return std::nullopt;
    return int(std::lround(v));
}

} // namespace app
