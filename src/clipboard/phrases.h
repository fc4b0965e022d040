// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/mtextutf.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The phrase library: a flat list of phrases kept in "phrase.txt", one a line.
namespace clipboard {

inline constexpr auto kPhraseFile = "phrase.txt";

// The phrases of the file's bytes in file order: lines that are exactly empty are left out (a line of
// blanks is a phrase), and a line equal to an earlier one is skipped.
QStringList readPhrases(QByteArrayView fileBytes);

// The file's bytes: every phrase followed by CR LF, in the code page the program writes its files in.
QByteArray writePhrases(const QStringList &phrases, document::CodePage cp);

struct PhraseAddition {
    enum Kind {
        Added,          // phrase is the new one
        EmptyClipboard, // tell the user to copy a phrase first
        TooLong,        // more than 50 characters on the clipboard
        Nothing,        // already a phrase, or nothing left after trimming: silently nothing
    } kind = Nothing;
    QString phrase;
};

// Adding the clipboard text to the phrases: the length is checked before line breaks are removed and
// blanks trimmed; a phrase that, trimmed, equals the result is not added again.
PhraseAddition phraseToAdd(const QString &clipboardText, const QStringList &phrases);

inline QString emptyClipboardMessage()
{
    return QStringLiteral(" 要添加新短语，请将需要添加的短语复制进剪贴板!  ");
}
inline QString tooLongMessage()
{
    return QStringLiteral(" 剪贴板中文字太多，不能加入短语库!   ");
}

} // namespace clipboard
