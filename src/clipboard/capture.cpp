// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard/capture.h"

namespace clipboard {

// Decides which clipboard texts a capture takes and builds what a capture writes: trimming of
// ASCII spaces, character counts, end-of-file text with a separator line, titles, a title's file
// path and the titled text. trimLeadingBlanks and characterCount feed isTitle, trimBlanks feeds
// titleFilePath and titledText, and takeCapture updates the CaptureMemory it is given, so the
// caller keeps that memory between calls.
bool takeCapture(const QString &text, CaptureMemory &memory)
{
    if (text.isEmpty() || text == memory.lastCaptured || text == memory.ownCopy)
        return false;
    memory.lastCaptured = text;
    return true;
}

QString trimLeadingBlanks(const QString &text)
{
    qsizetype i = 0;
    // Only U+0020 is skipped; tabs and other whitespace stay.
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

QString trimBlanks(const QString &text)
{
    QString t = trimLeadingBlanks(text);
    qsizetype end = t.size();
    while (end > 0 && t.at(end - 1) == u' ')
        --end;
    t.truncate(end);
    return t;
}

int characterCount(const QString &text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone surrogate counts as one character; "a" plus an emoji is three QChars but counts
        // as 2.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

QString endOfFileInsertion(const QString &text, bool separator, const QString &separatorSetting)
{
    QString out = text + QStringLiteral("\r\n");
    if (separator) {
        // A surrogate pair is one character of the line, not half of one.
        const QString first = separatorSetting.isEmpty() ? QStringLiteral("-")
                                                         : separatorSetting.left(separatorSetting.at(0).isHighSurrogate() ? 2 : 1);
        out += first.repeated(60) + QStringLiteral("\r\n");
    }
    return out;
}

bool isTitle(const QString &text, int documentLength)
{
    return characterCount(trimLeadingBlanks(text)) < 20 && documentLength > 1;
}

std::optional<QString> titleFilePath(const QString &folderWithSeparator, const QString &title)
{
    const QString name = trimBlanks(title);
    if (name.isEmpty() || name == u"." || name == u"..")
        return std::nullopt;
    for (const QChar c : name) {
        // These checks run on the trimmed name, the one that becomes the file name.
        if (c == u'/' || c.unicode() < 0x20)
            return std::nullopt;
    }
    return folderWithSeparator + name + QStringLiteral(".txt");
}

QString titledText(const QString &title, const QString &gathered)
{
    return QStringLiteral("\r\n") + QString(8, u' ') + title + QStringLiteral("\r\n\r\n") + QString(4, u' ')
           + trimBlanks(gathered);
}

QString overwriteQuestion(const QString &path)
{
    return QStringLiteral("当前文件夹中已经存在:") + path + QStringLiteral("文件，要覆盖吗?   ");
}

} // namespace clipboard
