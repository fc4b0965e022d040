// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;

namespace app {

// A small window with one tip at a time about the editor's menus.
class QuickTipsWindow : public QDialog
{
    Q_OBJECT

public:
    explicit QuickTipsWindow(QWidget *parent = nullptr);

private:
    void showTip(int index);

    QLabel *m_tip;
    int m_index = 0;
};

// The tips, in the order the window shows them.
QStringList quickTips();

} // namespace app
