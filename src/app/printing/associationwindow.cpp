// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/printing/associationwindow.h"

#include "platform/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>

#include <cstring>

namespace app {

// Searches every applications folder for quillet.desktop. The id is returned only when a copy lies
// outside the user's own folder, so an entry this window wrote for the user does not count as
// installed. Paths are compared as absolute, not canonical.
QString installedDesktopEntry()
{
    const QString id = QStringLiteral("quillet.desktop");
    const QString userFolder = files::userXdgFolders().applications();
    for (const QString &path : QStandardPaths::locateAll(QStandardPaths::ApplicationsLocation, id)) {
        if (QFileInfo(path).absolutePath() != QFileInfo(userFolder).absoluteFilePath())
            return id;
    }
    return {};
}

// Builds the form and wires the type list, the icon browser and the two buttons. Construction ends
// by fixing the size to the size hint.
Frmglwj::Frmglwj(platform::Prompter &prompter, const QString &program, const QString &installedEntry,
                 const files::XdgFolders &folders, QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_ownProgram(program), m_installedEntry(installedEntry), m_folders(folders)
{
    setObjectName(QStringLiteral("Frmglwj"));
    setWindowTitle(QStringLiteral("  建立文件关联"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cboType"));
    m_type->setEditable(true);
    m_type->addItems({QStringLiteral(".txt"), QStringLiteral(".rtf"), QStringLiteral(".ini"), QStringLiteral(".inf"),
                      QStringLiteral(".log"), QStringLiteral(".exc"), QStringLiteral(".dic")});
    // Index -1 leaves the edit text empty, so accept does nothing until a type is picked or typed.
    m_type->setCurrentIndex(-1);
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("Txtrem"));
    m_program = new QLineEdit(program, this);
    m_program->setObjectName(QStringLiteral("exename"));
    m_program->setToolTip(QStringLiteral("填入原始关联程序路径可恢复关联"));
    // An icon of the icon theme, the one installed with the program.
    m_icon = new QLineEdit(QStringLiteral("quillet"), this);
    m_icon->setObjectName(QStringLiteral("txtIcon"));
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("Cmdico"));
    browse->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    m_openWith = new QCheckBox(QStringLiteral("加入右键快捷菜单"), this);
    m_openWith->setObjectName(QStringLiteral("Check"));
    m_openWith->setChecked(true);
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("Cmdok_0"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("Cmdok_1"));

    // The product name with a dark shadow behind it.
    auto *brand = new QWidget(this);
    QFont brandFont = font();
    brandFont.setPointSize(12);
    brandFont.setBold(true);
    auto *shadow = new QLabel(QStringLiteral("墨舟笔记"), brand);
    shadow->setObjectName(QStringLiteral("Label1_5"));
    shadow->setFont(brandFont);
    shadow->setStyleSheet(QStringLiteral("color: #404040"));
    shadow->move(2, 2);
    auto *name = new QLabel(QStringLiteral("墨舟笔记"), brand);
    name->setObjectName(QStringLiteral("Label1_4"));
    name->setFont(brandFont);
    name->setStyleSheet(QStringLiteral("color: #80c0ff"));
    shadow->adjustSize();
    name->adjustSize();
    // The 2 extra pixels match the shadow's offset, so its edge is not clipped.
    brand->setMinimumSize(name->width() + 2, name->height() + 2);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("文件类型："), this), 0, 0);
    grid->addWidget(m_type, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("类型说明："), this), 1, 0);
    grid->addWidget(m_description, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("执行文件："), this), 2, 0);
    grid->addWidget(m_program, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("图标文件："), this), 3, 0);
    grid->addWidget(m_icon, 3, 1);
    grid->addWidget(browse, 3, 2);
    grid->addWidget(m_openWith, 4, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(brand);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 5, 0, 1, 3);
    m_program->setMinimumWidth(320);
    // The size is fixed only after the layout is complete, with the program field at least 320 px
    // wide.
    setFixedSize(sizeHint());

    // Only a type picked from the list fills the description; a typed one leaves it as typed.
    connect(m_type, &QComboBox::activated, this,
            [this](int index) { m_description->setText(files::typeDescription(m_type->itemText(index))); });
    // The chooser opens in the folder of the current icon text. For the bare name quillet that is
    // the working directory. Only an existing file replaces the text.
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString icon = m_prompter.openFile(QStringLiteral("图标"),
                                                 QStringLiteral("图标(*.ico)|*.ico|所有文件(*.*)|*.*"),
                                                 QFileInfo(m_icon->text()).absolutePath());
        if (!icon.isEmpty() && QFileInfo(icon).isFile())
            m_icon->setText(icon);
    });
    connect(ok, &QPushButton::clicked, this, &Frmglwj::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Centres on its screen each time it is shown, after the base class has shown it.
void Frmglwj::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

// Overrides accept without calling QDialog::accept, so success leaves the window open. An empty
// type or description returns without a message.
void Frmglwj::accept()
{
    const QString extension = m_type->currentText().trimmed();
    const QString description = m_description->text().trimmed();
    if (extension.isEmpty() || description.isEmpty())
        return;
    files::Association a;
    // A type typed without its dot gets one: txt becomes .txt.
    a.extension = extension.startsWith(u'.') ? extension : u'.' + extension;
    a.description = description;
    a.program = m_program->text().trimmed();
    a.icon = m_icon->text();
    a.openWithForAll = m_openWith->isChecked();
    // The installed entry runs the installed program; another program typed in gets one of its own.
    if (QFileInfo(a.program).canonicalFilePath() == QFileInfo(m_ownProgram).canonicalFilePath())
        a.installedEntry = m_installedEntry;
    // r.error holds an errno value, shown as text through strerror. failedPath names the file that
    // could not be written.
    const files::AssociationResult r = files::writeAssociation(a, m_folders);
    if (r.error != 0) {
        m_prompter.message(QStringLiteral("文件关联失败：无法写入“%1”（%2）。")
                               .arg(r.failedPath, QString::fromLocal8Bit(strerror(r.error))),
                           platform::Prompter::Buttons::Ok, platform::Prompter::Icon::Warning,
                           QStringLiteral("系统提示"));
        return;
    }
    // The program opens the type, but the desktop does not tell its files apart yet: no success to
    // claim.
    if (!r.unregistered.isEmpty()) {
        // r.unregistered is the end of the sentence, placed after 但.
        m_prompter.message(QStringLiteral("已把程序设为 %1 类型文件的打开程序，但%2").arg(r.mimeType, r.unregistered),
                           platform::Prompter::Buttons::Ok, platform::Prompter::Icon::Warning,
                           QStringLiteral("系统提示"));
        return;
    }
    // The beep and success message come only when writing succeeded and nothing was left
    // unregistered.
    QApplication::beep();
    // The window stays open for further types.
    m_prompter.message(QStringLiteral("文件关联成功!   "), platform::Prompter::Buttons::Ok,
                       platform::Prompter::Icon::Information, QStringLiteral("系统提示"));
}

} // namespace app
