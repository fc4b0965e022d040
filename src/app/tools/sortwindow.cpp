// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tools/sortwindow.h"

#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "platform/editorcontrol.h"
#include "textops/sorting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace app {

// Builds a mode row of two buttons plus the separator box, an order row of three buttons plus the
// repeat filter, and the sort and quit buttons. It starts sorting by lines, ascending, with | as
// the separator, and the fixed-size layout lets the window shrink when the box is hidden.
Frmsort::Frmsort(platform::EditorControl &editor, QWidget *owner)
    : QDialog(owner, kToolDialogFlags),
      m_editor(editor)
{
    setObjectName(QStringLiteral("Frmsort"));
    setWindowTitle(QStringLiteral(" 文本排序"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    auto *frame = new QGroupBox(this);
    auto *frameLayout = new QHBoxLayout(frame);
    // Explicit groups: auto-exclusion by parent does not keep the two rows apart.
    auto *modeGroup = new QButtonGroup(this);
    auto *orderGroup = new QButtonGroup(this);
    const char *modes[] = {"按换行符排序", "给定符号排序"};
    for (int i = 0; i < 2; ++i) {
        m_mode[size_t(i)] = new QRadioButton(QString::fromUtf8(modes[i]), frame);
        m_mode[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        modeGroup->addButton(m_mode[size_t(i)], i);
        frameLayout->addWidget(m_mode[size_t(i)]);
        // Either mode button's toggle rechecks which one is on, so the box follows every switch.
        connect(m_mode[size_t(i)], &QRadioButton::toggled, this, &Frmsort::showSeparatorBox);
    }
    m_separator = new QLineEdit(QStringLiteral("|"), frame);
    m_separator->setObjectName(QStringLiteral("Text2"));
    // At most two characters, so a separator is one or two long.
    m_separator->setMaxLength(2);
    m_separator->setAlignment(Qt::AlignCenter);
    m_separator->setFixedWidth(m_separator->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")));
    // The filter selects the box's text when it gets focus.
    m_separator->installEventFilter(this);
    frameLayout->addWidget(m_separator);
    // This checking fires showSeparatorBox through the toggle connection, so m_separator has to
    // exist by now or the call would reach a null box.
    m_mode[0]->setChecked(true);

    auto *orderRow = new QHBoxLayout;
    const char *orders[] = {"正序", "逆序", "乱序"};
    for (int i = 0; i < 3; ++i) {
        m_order[size_t(i)] = new QRadioButton(QString::fromUtf8(orders[i]), this);
        m_order[size_t(i)]->setObjectName(QStringLiteral("Option2_%1").arg(i));
        orderGroup->addButton(m_order[size_t(i)], i);
        orderRow->addWidget(m_order[size_t(i)]);
    }
    m_order[0]->setChecked(true);
    m_dropRepeats = new QCheckBox(QStringLiteral("重复过滤"), this);
    m_dropRepeats->setObjectName(QStringLiteral("Check1"));
    orderRow->addWidget(m_dropRepeats);

    m_sortButton = new QPushButton(QStringLiteral("排序(&S)"), this);
    m_sortButton->setObjectName(QStringLiteral("Cmdok0"));
    m_sortButton->setDefault(true);
    auto *quitButton = new QPushButton(QStringLiteral("退出(&Q)"), this);
    quitButton->setObjectName(QStringLiteral("Cmdok1"));
    connect(m_sortButton, &QPushButton::clicked, this, &Frmsort::sortSelection);
    connect(quitButton, &QPushButton::clicked, this, &Frmsort::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_sortButton);
    buttons->addWidget(quitButton);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(frame);
    layout->addLayout(orderRow);
    layout->addLayout(buttons);
    showSeparatorBox();
}

void Frmsort::showSeparatorBox()
{
    m_separator->setVisible(m_mode[1]->isChecked());
}

bool Frmsort::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the box selects its text, so a new separator is simply typed over the old one; after
    // the click that placed the caret, or the click would undo it.
    if (watched == m_separator && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_separator, [box = m_separator] { box->selectAll(); });
    // The event always goes on to the base filter, so the box still takes focus as usual.
    return QDialog::eventFilter(watched, event);
}

// Reads the options and the selection on the GUI thread, sorts copies on a worker thread, and
// writes back in the finished handler, which runs on this window's thread.
void Frmsort::sortSelection()
{
    // One sort at a time: a click while the worker runs does nothing, besides the button being
    // disabled.
    if (m_worker)
        return;
    m_sortButton->setEnabled(false);
    setCursor(Qt::BusyCursor);
    textops::SortOptions options;
    // Descending or random when those are checked, ascending otherwise; the separator is set only
    // in symbol mode, else the options keep their own default.
    options.order = m_order[1]->isChecked()   ? textops::SortOrder::Descending
                    : m_order[2]->isChecked() ? textops::SortOrder::Random
                                              : textops::SortOrder::Ascending;
    options.dropRepeats = m_dropRepeats->isChecked();
    if (m_mode[1]->isChecked())
        options.separator = m_separator->text();
    const QString selected = m_editor.selText();
    const int start = m_editor.selStart();
    auto result = std::make_shared<QString>();
    // The worker gets copies of the text and options and a shared result slot, never the widgets
    // or the editor.
    m_worker = QThread::create([selected, options, result] { *result = textops::sortText(selected, options); });
    connect(m_worker, &QThread::finished, this, [this, selected, start, result] {
        // deleteLater, since this runs from the thread's own finished signal.
        m_worker->deleteLater();
        m_worker = nullptr;
        // The window is modal, but text can still arrive from elsewhere (clipboard capture); a
        // sort of text that is no longer selected would overwrite the wrong stretch.
        const bool unchanged = m_editor.selStart() == start && m_editor.selText() == selected;
        // Written only when the sort changed something; the result is then reselected from the old
        // start, so a selection at 10 sorted into "a\r\nb" becomes select(10, 4).
        if (unchanged && *result != selected && writeBackSelection(m_editor, *result))
            m_editor.select(start, int(result->size()));
        unsetCursor();
        m_sortButton->setEnabled(true);
        // Emitted after every finished sort, written or not.
        Q_EMIT sorted();
    });
    m_worker->start();
}

Frmsort::~Frmsort()
{
    // The thread holds copies of its text only; it just has to end before its object goes.
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

} // namespace app
