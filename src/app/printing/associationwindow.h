// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/associations.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace platform {
class Prompter;
}

namespace app {

// Makes Quillet (or the program typed in) the opener of a file type for this user.
class Frmglwj : public QDialog
{
    Q_OBJECT

public:
    // program: Quillet's own executable; installedEntry: its installed desktop entry, empty when
    // there is none (then the window writes one for the user).
    Frmglwj(platform::Prompter &prompter, const QString &program, const QString &installedEntry,
            const files::XdgFolders &folders, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void accept() override;

    platform::Prompter &m_prompter;
    QString m_ownProgram;
    QString m_installedEntry;
    files::XdgFolders m_folders;
    QComboBox *m_type;
    QLineEdit *m_description;
    QLineEdit *m_program;
    QLineEdit *m_icon;
    QCheckBox *m_openWith;
};

// The desktop entry installed with the program, found in the desktop's system data folders; empty
// when the program was not installed.
QString installedDesktopEntry();

} // namespace app
