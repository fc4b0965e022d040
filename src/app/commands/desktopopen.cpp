// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands/desktopopen.h"

#include "platform/prompter.h"

#include <QDesktopServices>
#include <QUrl>

namespace app {

bool openOnDesktop(platform::Prompter &prompter, const QUrl &url)
{
    // The user is told only when the desktop refuses the address. The message shows the path for a
    // local file and the address otherwise. It names the missing program by kind: a file opener
    // for a local file, a mail program for mailto, and a web browser for anything else.
    if (QDesktopServices::openUrl(url))
        return true;
    using platform::Prompter;
    const QString what = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    const QString needed = url.isLocalFile() ? QStringLiteral("打开这类文件的程序")
                           : url.scheme() == u"mailto" ? QStringLiteral("邮件程序")
                                                       : QStringLiteral("网页浏览器");
    prompter.message(QStringLiteral("无法打开：\n%1\n\n系统中没有找到%2或 xdg-open（Debian 的 xdg-utils 软件包）。"
                                    "请安装后再试，或自行复制上面的地址打开。")
                         .arg(what, needed),
                     Prompter::Buttons::Ok, Prompter::Icon::Information, QStringLiteral("提示"));
    return false;
}

} // namespace app
