// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tools/inputwindow.h"

#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "richtext/documentfile.h"
#include "richtext/rtf.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

// Builds the favourites list on the left and, on the right, a preview with a box and a browse
// button for a file from elsewhere; the list takes one share of the width and the preview two.
// With a folder given, the list is filled and its first row chosen, which previews that file
// through the row signal; with none, the preview shows a hint and the list stays empty.
Frminput::Frminput(platform::EditorControl &editor, platform::Prompter &prompter, const QString &favourites,
                   QWidget *owner)
    : QDialog(owner, kToolDialogFlags),
      m_editor(editor), m_prompter(prompter)
{
    setObjectName(QStringLiteral("Frminput"));
    setWindowTitle(QStringLiteral(" 灌入文本"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto *listFrame = new QGroupBox(QStringLiteral("收藏文件列表"), this);
    listFrame->setObjectName(QStringLiteral("Frame2"));
    m_files = new QListWidget(listFrame);
    m_files->setObjectName(QStringLiteral("File1"));
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *listLayout = new QVBoxLayout(listFrame);
    listLayout->addWidget(m_files);

    m_previewFrame = new QGroupBox(this);
    m_previewFrame->setObjectName(QStringLiteral("Frame1"));
    // The preview control is owned here rather than by Qt's parent chain, and its widget is laid
    // into the frame; it takes the main editor's code page and is locked, since 插入 only reads from
    // it.
    m_preview = std::make_unique<platform::EditorControl>(m_previewFrame);
    m_preview->setFileCodePage(editor.fileCodePage());
    m_preview->setLocked(true);
    m_preview->widget()->setObjectName(QStringLiteral("RTfBox"));
    m_preview->widget()->setToolTip(QStringLiteral("选定文本按<插入键插入编辑区"));
    m_otherPath = new QLineEdit(m_previewFrame);
    m_otherPath->setObjectName(QStringLiteral("Txtdir"));
    m_otherPath->setToolTip(QStringLiteral("输入其它位置文件"));
    auto *browseButton = new QToolButton(m_previewFrame);
    browseButton->setObjectName(QStringLiteral("Cmdsc_0"));
    browseButton->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    browseButton->setText(QStringLiteral("..."));
    browseButton->setToolTip(QStringLiteral("单击打开浏览窗口"));
    auto *previewLayout = new QGridLayout(m_previewFrame);
    previewLayout->addWidget(m_preview->widget(), 0, 0, 1, 3);
    previewLayout->addWidget(new QLabel(QStringLiteral("其它位置:"), m_previewFrame), 1, 0);
    previewLayout->addWidget(m_otherPath, 1, 1);
    previewLayout->addWidget(browseButton, 1, 2);

    auto *insertButton = new QPushButton(QStringLiteral("插入(&I)"), this);
    insertButton->setObjectName(QStringLiteral("Cmdsc_1"));
    insertButton->setDefault(true);
    insertButton->setToolTip(QStringLiteral("不选取插入全文，选取插入选定部份"));
    auto *cancelButton = new QPushButton(QStringLiteral("取消(&Q)"), this);
    cancelButton->setObjectName(QStringLiteral("Cmdsc_2"));

    auto *top = new QHBoxLayout;
    top->addWidget(listFrame, 1);
    top->addWidget(m_previewFrame, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(insertButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    resize(640, 420);

    // The row is -1 when the list has no current item, as after showFolder clears it; only a real
    // row is previewed, from the folder the list was filled from.
    connect(m_files, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            previewFile(QDir(m_folder).filePath(m_files->item(row)->text()));
    });
    connect(browseButton, &QToolButton::clicked, this, &Frminput::browse);
    connect(insertButton, &QPushButton::clicked, this, &Frminput::insert);
    connect(cancelButton, &QPushButton::clicked, this, &Frminput::close);

    if (favourites.isEmpty()) {
        m_preview->setText(QStringLiteral("你未指定默认收藏夹目录，请指定收藏夹目录，可在软件主界面的文件浏览区右键菜单中指定!"));
    } else {
        // The row signal is connected above, so choosing row 0 here already previews the first
        // file.
        showFolder(favourites);
        if (m_files->count() > 0)
            m_files->setCurrentRow(0);
    }
}

// The preview's widget sits in this window; the control lets it go before the window's children go.
Frminput::~Frminput() = default;

// Remembers the folder for building paths from list rows and as the browse start, then lists its
// .txt and .rtf files, hidden ones included, sorted without regard to case: a.txt comes before
// B.rtf.
void Frminput::showFolder(const QString &folder)
{
    m_folder = folder;
    m_files->clear();
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.txt"), QStringLiteral("*.rtf")},
                                                     QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    m_files->addItems(names);
}

void Frminput::previewFile(const QString &path)
{
    // Read once, as a regular file: a FIFO chosen in the dialog must not hang the window.
    const document::FileBytes file = document::readFileBytes(path);
    // An unreadable file leaves the preview and its title as they were.
    if (!file.ok())
        return;
    // RTF keeps its formatting in the preview; the text codec reads anything else.
    if (!(richtext::rtf::looksLikeRtf(file.bytes) && m_preview->loadRtf(file.bytes))) {
        const richtext::DocumentFile doc = richtext::documentFromBytes(file.bytes);
        if (!doc.ok())
            return;
        m_preview->setText(doc.text);
    }
    // The frame is titled only once a file has been shown.
    m_previewFrame->setTitle(QFileInfo(path).fileName());
}

void Frminput::browse()
{
    const QString path = m_prompter.openFile(
        QStringLiteral("打开"),
        QStringLiteral("文本文件(*.txt)|*.txt|富文本文件(*.rtf)|*.rtf|配置设置文件(*.ini)|*.ini|批处理文件(*.bat)|*.bat|所有文件(*.*)|*.*"),
        m_folder);
    // An empty path means the dialog was cancelled, and nothing changes.
    if (path.isEmpty())
        return;
    m_otherPath->setText(path);
    previewFile(path);
    // The file is previewed before the list moves to its folder; clearing the list leaves no
    // current row, so the browsed file stays in the preview.
    showFolder(QFileInfo(path).absolutePath());
}

void Frminput::insert()
{
    const QString text = m_preview->selLength() > 0 ? m_preview->selText() : m_preview->text();
    // The text goes to writeBackSelection with the main editor, and the window stays open for
    // more.
    writeBackSelection(m_editor, text);
}

} // namespace app
