// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/reader.h"

#include <algorithm>

#include <cmath>

namespace reading {

int scrollStepFromSetting(const QString &value)
{
    bool ok = false;
    const int step = value.trimmed().toInt(&ok);
    return ok && step > 0 ? step : kDefaultScrollStep;
}

int lineHeight(int textHeight, double points)
{
    // nearbyint rounds halves to even in the default rounding mode, as the reader always did.
    const double height = std::nearbyint(double(textHeight) * points / 8.0);
    return height >= 1 ? int(std::min(height, 1e9)) : 1;
}

int lineAtTop(double top, int lineHeight)
{
    const long long rounded = std::llround(top);
    // Division truncates toward zero, so a text moved down a little still reads as line 0.
    return int(-(rounded / std::max(lineHeight, 1)));
}

QString readingCaption(double top, int lineHeight, int totalLines)
{
    return QStringLiteral("正在阅读中...当前行为:%1  总行数为:%2 行").arg(lineAtTop(top, lineHeight)).arg(totalLines);
}

ScrollTick scrollTick(double top, int step, int windowHeight, double controlHeight)
{
    ScrollTick t{top - step, false};
    if (windowHeight >= t.top + controlHeight || t.top > windowHeight / 2.0) {
        t.top = 0;
        t.atEnd = true;
    }
    return t;
}

FileStep stepFileIndex(int index, int direction, int count)
{
    if (direction > 0 && index + 1 >= count)
        return {index, QStringLiteral("可能已是最后一个文件了  ")};
    // The list may have shrunk since the index was taken: stepping back from beyond its end lands
    // on its last entry, never outside it.
    const int back = std::min(index - 1, count - 1);
    if (direction < 0 && back < 0)
        return {index, QStringLiteral("可能已是最前一个文件了  ")};
    return {direction > 0 ? index + 1 : back, QString()};
}

QString endOfTextMessage()
{
    return QStringLiteral("本文件播放完毕,请弹出右键菜单进行相应操作   ");
}

QString readerHelpTitle()
{
    return QStringLiteral("　墨舟笔记阅读器操作提示");
}

QString readerHelpText()
{
    const QString crlf = QStringLiteral("\r\n");
    return crlf + QStringLiteral("1.点鼠标左键和小键盘数字键0键开始或暂停播放,5键加速,2键减速,1    　") + crlf
           + QStringLiteral("  键打开主程序文件列表框中的上一个文件,3键打开下一文件;") + crlf + crlf
           + QStringLiteral("2.自动滚屏时请尽量调慢速度并关闭输入法,同时将鼠标移到屏幕右边") + crlf
           + QStringLiteral("　看不到的地方,可使文字不闪烁;") + crlf + crlf
           + QStringLiteral("3.如果文件显示不下请点按<加长页面>菜单加长页面; ") + crlf + crlf
           + QStringLiteral("4.记住状态和载入历史功能可让你快速找到上次阅读文章的段落位置;") + crlf + crlf
           + QStringLiteral("5.若先打开文本朗读功能,并设定好速度则可让电脑一边朗读一边播放;") + crlf + crlf
           + QStringLiteral("6.或者你也可以在主程序中打开音乐一边阅读一边听音乐!") + crlf + crlf
           + QStringLiteral("7.右键菜单的<章节>可跳到任一章节,Ctrl+PageDown到下一章,Ctrl+PageUp") + crlf
           + QStringLiteral("　回到本章开头或上一章。");
}

} // namespace reading
