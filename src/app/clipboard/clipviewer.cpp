// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/clipboard/clipviewer.h"

#include "app/shell/windowrules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace app {

// A separate top-level window owned by the main window; it does not take the focus when shown and
// deletes itself on close.
Frmclipview::Frmclipview(QWidget *mainWindow) : QWidget(mainWindow, Qt::Window)
{
    setObjectName(QStringLiteral("Frmclipview"));
    setWindowTitle(QStringLiteral("剪贴板查看器"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(twipsToPixels(6000), twipsToPixels(4500));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("格式："), this));
    m_formats = new QListWidget(this);
    m_formats->setObjectName(QStringLiteral("Listformats"));
    m_formats->setMaximumHeight(twipsToPixels(1200));
    layout->addWidget(m_formats);
    layout->addWidget(new QLabel(QStringLiteral("文字："), this));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Textclip"));
    m_text->setReadOnly(true);
    layout->addWidget(m_text, 1);
    // Every clipboard change refreshes the open viewer; the connection ends with the viewer.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &Frmclipview::refresh);
    refresh();
}

void Frmclipview::refresh()
{
    m_formats->clear();
    // The clipboard may offer no data; then the list and the text both end up empty.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (data) {
        m_formats->addItems(data->formats());
        // The image row comes after the MIME formats, as a note that an image is present.
        if (data->hasImage())
            m_formats->addItem(QStringLiteral("（图片）"));
    }
    m_text->setPlainText(data && data->hasText() ? data->text() : QString());
}

} // namespace app
