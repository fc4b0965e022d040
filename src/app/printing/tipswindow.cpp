// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/printing/tipswindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

// Built anew at each call; the window steps through them in this order.
QStringList quickTips()
{
    return {
        QStringLiteral("编辑 → 删除 → 所有多余空行，可以一次清除文章中所有的空行。"),
        QStringLiteral("选定文字后按 Shift+F11 可以把简体字转换为繁体字。"),
        QStringLiteral("文件 → 打印预览（Shift+F4）可以先看看每一页的样子，再决定是否打印。"),
        QStringLiteral("页面设置中设定的边距在本次运行期间一直有效，重新启动后需要重新设定。"),
        QStringLiteral("工具 → 扩展工具中的项目来自数据文件夹中的 plugin/plugins.ini，每行一个“名称=命令”。"),
        QStringLiteral("设置 → 文件关联设置可以让双击文本文件时直接用墨舟笔记打开。"),
        QStringLiteral("按 F1 打开帮助主题，里面有各个菜单的详细说明。"),
    };
}

// Opens on the first tip. Next advances one tip and wraps around; Close closes the dialog.
QuickTipsWindow::QuickTipsWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("quickTips"));
    setWindowTitle(QStringLiteral("快速提示"));
    m_tip = new QLabel(this);
    m_tip->setObjectName(QStringLiteral("Lbltip"));
    m_tip->setWordWrap(true);
    m_tip->setMinimumSize(360, 80);
    m_tip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *next = new QPushButton(QStringLiteral("下一条(&N)"), this);
    next->setObjectName(QStringLiteral("Cmdnext"));
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("Cmdclose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tip);
    layout->addLayout(buttons);
    connect(next, &QPushButton::clicked, this, [this] { showTip(m_index + 1); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    showTip(0);
}

void QuickTipsWindow::showTip(int index)
{
    // The list is fetched again for each tip shown.
    const QStringList tips = quickTips();
    // Taken modulo the count, so Next wraps: with 7 tips, index 7 becomes 0 and the first tip
    // returns.
    m_index = index % int(tips.size());
    m_tip->setText(tips[m_index]);
}

} // namespace app
