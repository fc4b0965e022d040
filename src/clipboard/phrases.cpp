// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/phrases.h"

#include "clipboard/capture.h"
#include "document/textfile.h"

namespace clipboard {

QStringList readPhrases(QByteArrayView fileBytes)
{
    // Every CR, LF and CR LF comes back as CR LF.
    const QString text = document::decodeText(fileBytes).text;
    QStringList phrases;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        if (!line.isEmpty() && !phrases.contains(line))
            phrases.append(line);
    }
    return phrases;
}

QByteArray writePhrases(const QStringList &phrases, document::CodePage cp)
{
    QString text;
    for (const QString &p : phrases)
        text += p + QStringLiteral("\r\n");
    return document::encode(text, cp);
}

PhraseAddition phraseToAdd(const QString &clipboardText, const QStringList &phrases)
{
    if (clipboardText.isEmpty())
        return {PhraseAddition::EmptyClipboard, {}};
    if (characterCount(clipboardText) > 50)
        return {PhraseAddition::TooLong, {}};
    QString phrase = clipboardText;
    // Other programs put line breaks on the clipboard as LF alone as often as CR LF.
    phrase.remove(u'\r');
    phrase.remove(u'\n');
    phrase = trimBlanks(phrase);
    // A phrase of nothing would be an invisible node, and saved as an empty line it would be gone at
    // the next start anyway.
    if (phrase.isEmpty())
        return {PhraseAddition::Nothing, {}};
    for (const QString &p : phrases) {
        if (trimBlanks(p) == phrase)
            return {PhraseAddition::Nothing, {}};
    }
    return {PhraseAddition::Added, phrase};
}

} // namespace clipboard
