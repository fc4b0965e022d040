// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// Capturing what the user copies elsewhere: which clipboard texts are taken, and the text a capture
// writes into the document.
namespace clipboard {

// What the capture remembers between heartbeat ticks.
struct CaptureMemory {
    QString lastCaptured; // the text the last capture took; emptied when a mode is switched
    QString ownCopy;      // what the program's own Cut or Copy last put on the clipboard
};

// Whether a capture mode takes text: not empty, not taken just before, not the program's own copy.
// Taking it makes it the last captured text.
bool takeCapture(const QString &text, CaptureMemory &memory);

// Blanks are ASCII spaces, as everywhere in the program's trimming.
QString trimLeadingBlanks(const QString &text);
QString trimBlanks(const QString &text);

// Characters as the user counts them: a surrogate pair is one.
int characterCount(const QString &text);

// What capturing to the end of the file appends: the text and a paragraph break, then, with the
// separator on, 60 copies of the first character of separatorSetting (an empty setting is "-") and a
// break.
QString endOfFileInsertion(const QString &text, bool separator, const QString &separatorSetting);

// Whether a captured text is a title that closes the gathered text: fewer than 20 characters after its
// leading blanks, while the document holds more than one character.
bool isTitle(const QString &text, int documentLength);

// The file a title saves the gathered text to: folder (ending in "/") + the trimmed title + ".txt".
// nullopt when the title cannot be a file name in that folder (empty, "." or "..", a "/" or a control
// character such as a line break in it), so a copied path never writes somewhere else.
std::optional<QString> titleFilePath(const QString &folderWithSeparator, const QString &title);

// The titled document: an empty line, the title indented by 8 blanks, an empty line, and the gathered
// text without its outer blanks, its first line indented by 4.
QString titledText(const QString &title, const QString &gathered);

// The question before a titled save replaces a file.
QString overwriteQuestion(const QString &path);

} // namespace clipboard
