// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/files/propertieswindow.h"

#include "files/counts.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

Frmproperties::Frmproperties(const QString &path, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"Frmproperties"_s);
    setWindowTitle(QFileInfo(path).fileName() + u" 属性"_s);
    // Deleted on close, so each window frees itself when dismissed and callers keep no pointer to
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *form = new QFormLayout;
    int row = 0;
    // One row per entry that files::fileProperties returns for path, in that order.
    for (const files::PropertyRow &r : files::fileProperties(path)) {
        // Names and paths are the file's, shown as spelt even when they look like markup.
        auto *value = new QLabel(this);
        value->setTextFormat(Qt::PlainText);
        value->setText(r.value);
        // Value labels are named value_0, value_1, … in row order, so each value can be found by
        // its row.
        value->setObjectName(u"value_%1"_s.arg(row++));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(r.label, value);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"确定"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Non-modal: returns at once, and each call opens a new window, even for a path that already has
// one open.
void showFileProperties(const QString &path, QWidget *parent)
{
    auto *window = new Frmproperties(path, parent);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace app
