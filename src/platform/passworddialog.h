// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/prompter.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace platform {

// The password box: what is typed shows as dots. Asked twice, OK waits until both entries match; the
// old number format, when offered, is off until chosen and then says what it costs. Controls are
// named for tests: password, confirmation, mismatch, legacy, legacyWarning, buttons.
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    PasswordDialog(const Prompter::PasswordRequest &request, QWidget *parent = nullptr);
    ~PasswordDialog() override;

    Prompter::PasswordAnswer answer() const;

private:
    void update();

    QLineEdit *m_password;
    QLineEdit *m_confirmation;
    QLabel *m_mismatch;
    QCheckBox *m_legacy;
    QLabel *m_legacyWarning;
    QDialogButtonBox *m_buttons;
    bool m_twice;
};

} // namespace platform
