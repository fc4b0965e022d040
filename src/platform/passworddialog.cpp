// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/passworddialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

PasswordDialog::PasswordDialog(const Prompter::PasswordRequest &request, QWidget *parent)
    : QDialog(parent), m_twice(request.twice)
{
    // The window title comes from the request; the prompt text goes into a separate label below.
    setWindowTitle(request.title);
    setObjectName(QStringLiteral("PasswordDialog"));
    auto *layout = new QVBoxLayout(this);
    // The prompt often names the file.
    auto *prompt = new QLabel(this);
    prompt->setObjectName(QStringLiteral("prompt"));
    // Plain text, so a prompt quoting a file name that holds markup shows that name as typed and
    // never renders it as rich text.
    prompt->setTextFormat(Qt::PlainText);
    prompt->setText(request.prompt);
    layout->addWidget(prompt);
    // Builds a hidden-echo entry that re-runs update() on every keystroke, so the mismatch label
    // and OK button always track what has been typed.
    auto hidden = [this](const char *name, const QString &placeholder) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setEchoMode(QLineEdit::Password);
        edit->setPlaceholderText(placeholder);
        connect(edit, &QLineEdit::textChanged, this, &PasswordDialog::update);
        return edit;
    };
    m_password = hidden("password", QString());
    layout->addWidget(m_password);
    // Built even when the request does not ask twice; it then stays hidden and update() ignores it
    // because m_twice is false.
    m_confirmation = hidden("confirmation", QStringLiteral("再输入一次密码"));
    m_confirmation->setVisible(request.twice);
    layout->addWidget(m_confirmation);
    m_mismatch = new QLabel(QStringLiteral("两次输入的密码不一致"), this);
    m_mismatch->setObjectName(QStringLiteral("mismatch"));
    m_mismatch->hide();
    layout->addWidget(m_mismatch);
    m_legacy = new QCheckBox(QStringLiteral("兼容旧版格式（安全性低）"), this);
    m_legacy->setObjectName(QStringLiteral("legacy"));
    m_legacy->setVisible(request.offerLegacy);
    connect(m_legacy, &QCheckBox::toggled, this, &PasswordDialog::update);
    layout->addWidget(m_legacy);
    m_legacyWarning = new QLabel(QStringLiteral("旧版格式只能用数字密码，不能真正保护内容，只宜用于须由旧版程序打开的文件。"), this);
    m_legacyWarning->setObjectName(QStringLiteral("legacyWarning"));
    m_legacyWarning->hide();
    layout->addWidget(m_legacyWarning);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttons"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    // A fixed-size layout lets the window grow and shrink as the mismatch and warning labels
    // appear and disappear.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Sets the starting state: the password is empty, so OK starts disabled.
    update();
}

PasswordDialog::~PasswordDialog()
{
    // The entries' own copies go with the widgets; at least none outlives the box in them.
    m_password->clear();
    m_confirmation->clear();
}

void PasswordDialog::update()
{
    const QString typed = m_password->text();
    const bool differs = m_twice && m_confirmation->text() != typed;
    // Said only once the second entry is as long as the first, not at every key of it.
    m_mismatch->setVisible(differs && m_confirmation->text().size() >= typed.size());
    m_legacyWarning->setVisible(m_legacy->isChecked());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!typed.isEmpty() && !differs);
}

Prompter::PasswordAnswer PasswordDialog::answer() const
{
    // The checkbox starts unchecked and stays hidden unless legacy was offered, so legacy is false
    // unless the user ticked it.
    return {m_password->text(), m_legacy->isChecked()};
}

} // namespace platform
