// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QListWidget;
class QPlainTextEdit;

namespace app {

// The clipboard viewer: the formats the clipboard offers and its text, kept up to date while open.
class Frmclipview : public QWidget
{
    Q_OBJECT

public:
    explicit Frmclipview(QWidget *mainWindow);
    void refresh();

private:
    QListWidget *m_formats = nullptr;
    QPlainTextEdit *m_text = nullptr;
};

} // namespace app
