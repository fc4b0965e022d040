// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace app {

// Name, folder, size, dates and permissions of one file: what the shell's property sheet showed.
class Frmproperties : public QDialog
{
    Q_OBJECT

public:
    explicit Frmproperties(const QString &path, QWidget *parent = nullptr);
};

// Opens a properties window for path; it closes itself and goes when dismissed.
void showFileProperties(const QString &path, QWidget *parent);

} // namespace app
