// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/media.h"
#include "reading/paging.h"

#include <algorithm>

namespace reading {

std::optional<int> pageIntervalFromAnswer(const QString &answer)
{
    bool ok = false;
    // Zero and negative numbers pass, and PageTurner::tick treats such an interval as never
    // paging.
    const int seconds = answer.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return seconds;
}

QString lyricTimeTag(qint64 elapsedMs)
{
    const qint64 e = std::max<qint64>(elapsedMs, 0);
    // Hours are dropped: 3725400 ms is 3725 s, 125 s within the hour, so "02:05.40".
    const qint64 s = (e / 1000) % 3600;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(s / 60) + u':' + two(s % 60) + u'.' + two((e % 1000) / 10);
}

QString rotated(const QString &text)
{
    if (text.size() < 2)
        return text;
    // A leading surrogate pair moves as one, so "𠮷ab" becomes "ab𠮷".
    const qsizetype head = text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
    return text.mid(head) + text.left(head);
}

void Playlist::setFiles(const QStringList &paths)
{
    m_files = paths;
    // stable_sort keeps names differing only in case in the order given.
    std::stable_sort(m_files.begin(), m_files.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // From −1, both first() and next() land on index 0.
    m_current = -1;
}

QString Playlist::first()
{
    // On an empty list the index stays −1, and QStringList::value gives an empty string for it.
    m_current = m_files.isEmpty() ? -1 : 0;
    return currentFile();
}

QString Playlist::next()
{
    if (m_files.isEmpty())
        return QString();
    // Wraps round: with three files, current 2 goes to 0.
    m_current = (m_current + 1) % int(m_files.size());
    return currentFile();
}

void Playlist::clear()
{
    m_files.clear();
    m_current = -1;
}

QString musicFileFilter()
{
    // The captions are the ones users know; the patterns add lower case, which a Linux folder needs.
    return QStringLiteral(
        "MP3文件(*.MP3)|*.mp3;*.MP3|WAV音频(*.WAV)|*.wav;*.WAV|迷碟音频(*.mid;*.rmi)|*.mid;*.rmi;*.MID;*.RMI|"
        "AVI文件(*.AVI)|*.avi;*.AVI|CD文件(*.CDA)|*.cda;*.CDA|MPEG文件(*.MPG;*.MPEG)|*.mpg;*.mpeg;*.MPG;*.MPEG|"
        "ASF文件(*.ASF)|*.asf;*.ASF|WMA文件(*.WMA)|*.wma;*.WMA|所有文件(*.*)|*.*");
}

} // namespace reading
