// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/generators/datetimewindow.h"

#include "app/commands/toolwindow.h"
#include "platform/editorcontrol.h"
#include "textops/amounts.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>

namespace app {

namespace {

// Gives the row of the first selected item, or -1 when nothing is selected.
int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

} // namespace

Frmtime::Frmtime(platform::EditorControl &editor, QWidget *owner, Clock clock)
    : QDialog(owner, kToolDialogFlags),
      m_editor(editor),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    setObjectName(QStringLiteral("Frmtime"));
    setWindowTitle(QStringLiteral("  插入日期时间"));
    // Closing the window deletes it, and as a modeless window it leaves the document usable while
    // it stays open.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    const char *captions[] = {"日期(&D)", "星期(&W)", "时间(&T)", "全角方式(&A)"};
    for (int i = 0; i < 4; ++i) {
        m_checks[i] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        m_checks[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
    }
    // Only the date box starts checked.
    m_checks[0]->setChecked(true);
    for (int i = 0; i < 3; ++i) {
        QListWidget *list = new QListWidget(this);
        list->setObjectName(QStringLiteral("List1_%1").arg(i));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_lists[i] = list;
        grid->addWidget(m_checks[i], 0, i);
        grid->addWidget(list, 1, i);
        // Choosing a format means wanting that part: a click, or a move with the keys.
        QCheckBox *box = m_checks[i];
        connect(list, &QListWidget::itemClicked, box, [box] { box->setChecked(true); });
        connect(list, &QListWidget::itemSelectionChanged, box, [box, list] {
            if (!list->selectedItems().isEmpty())
                box->setChecked(true);
        });
    }

    auto *insertButton = new QPushButton(QStringLiteral("插入(&I)"), this);
    insertButton->setObjectName(QStringLiteral("Command1_0"));
    insertButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancelButton->setObjectName(QStringLiteral("Command1_1"));
    connect(insertButton, &QPushButton::clicked, this, &Frmtime::insert);
    connect(cancelButton, &QPushButton::clicked, this, &Frmtime::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_checks[3]);
    bottom->addStretch();
    bottom->addWidget(insertButton);
    bottom->addWidget(cancelButton);
    grid->addLayout(bottom, 2, 0, 1, 3);

    // The lists are filled before they are sized, so each width fits its longest entry: the
    // content hint, a frame on both sides, a scroll bar and 8 pixels, but at least 100.
    refresh();
    for (QListWidget *list : m_lists) {
        const int width = list->sizeHintForColumn(0) + 2 * list->frameWidth()
                          + list->verticalScrollBar()->sizeHint().width() + 8;
        list->setFixedWidth(std::max(width, 100));
    }
}

void Frmtime::refresh()
{
    const QDateTime now = m_clock();
    const QLocale locale = QLocale::system();
    const std::array<QStringList, 3> choices{
        textops::dateChoices(now.date()),
        textops::weekdayChoices(now.date()),
        textops::timeChoices(now.time(), locale.amText(), locale.pmText()),
    };
    for (size_t i = 0; i < m_lists.size(); ++i) {
        QListWidget *list = m_lists[i];
        // Signals are blocked while a list is cleared and refilled, so restoring the selection
        // does not tick its box. The old row is selected again only if the new list still has that
        // row.
        const QSignalBlocker block(list);
        const int row = selectedRow(list);
        list->clear();
        list->addItems(choices[i]);
        if (row >= 0 && row < list->count())
            list->item(row)->setSelected(true);
    }
}

QString Frmtime::chosenText() const
{
    QString text;
    // The chosen entries of the ticked lists are joined in the order date, weekday, time, with no
    // separator. A ticked list with no selection adds nothing.
    for (size_t i = 0; i < m_lists.size(); ++i) {
        if (!m_checks[i]->isChecked())
            continue;
        if (const int row = selectedRow(m_lists[i]); row >= 0)
            text += m_lists[i]->item(row)->text();
    }
    // The full-width box converts the joined text as a whole.
    return m_checks[3]->isChecked() ? textops::fullWidthDateTime(text) : text;
}

void Frmtime::insert()
{
    // Nothing chosen inserts nothing; writing an empty text would delete the selection.
    const QString text = chosenText();
    if (!text.isEmpty())
        m_editor.setSelText(text);
}

void Frmtime::changeEvent(QEvent *event)
{
    // A window left open for a while shows the time of its return, not of its opening.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
    QDialog::changeEvent(event);
}

void Frmtime::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show centres the window on its screen; later shows keep the position the user
    // left it at.
    if (m_placed)
        return;
    m_placed = true;
    if (QScreen *s = screen()) {
        adjustSize();
        move(s->availableGeometry().center() - rect().center());
    }
}

} // namespace app
