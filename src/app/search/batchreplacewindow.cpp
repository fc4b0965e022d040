// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/search/batchreplacewindow.h"

#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "platform/editorcontrol.h"
#include "platform/prompter.h"
#include "search/batchreplace.h"
#include "search/timeslice.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

Frmplth::Frmplth(platform::EditorControl &editor, platform::Prompter &prompter, QWidget *owner)
    : QDialog(owner, kToolDialogFlags),
      m_editor(editor),
      m_prompter(prompter)
{
    setObjectName(QStringLiteral("Frmplth"));
    setWindowTitle(QStringLiteral("  批量查找替换"));
    setModal(false);

    auto *grid = new QGridLayout(this);
    // The dialog takes its size from the layout and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    const char *prompts[] = {"要查找什么： ", "替换成什么："};
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(QString::fromUtf8(prompts[i]), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i + 2));
        m_texts[size_t(i)] = new QLineEdit(this);
        m_texts[size_t(i)]->setObjectName(QStringLiteral("Text_%1").arg(i));
        label->setBuddy(m_texts[size_t(i)]);
        grid->addWidget(label, 2 * i, 0);
        grid->addWidget(m_texts[size_t(i)], 2 * i + 1, 0);
    }

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    // Extended selection matters: only selected entries are applied.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumSize(320, 240);
    grid->addWidget(m_list, 4, 0, 3, 1);
    // The two count labels follow every selection change.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &Frmplth::refreshCounts);

    for (int i = 0; i < 2; ++i) {
        m_counts[size_t(i)] = new QLabel(this);
        m_counts[size_t(i)]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    }
    auto *counts = new QHBoxLayout;
    counts->addWidget(m_counts[0]);
    counts->addWidget(m_counts[1]);
    counts->addStretch();
    grid->addLayout(counts, 7, 0);

    // Index order is the design's; the column shows them as the user reads them.
    const struct {
        int index;
        const char *caption;
    } buttons[] = {{0, "添加(&A)"}, {6, "导入(&F)"}, {1, "删除(&D)"}, {4, "清空(&K)"},
                   {5, "全选(&Z)"}, {7, "导出(&S)"}, {2, "确定(&O)"}, {3, "取消(&C)"}};
    auto *column = new QVBoxLayout;
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QStringLiteral("cmdczth_%1").arg(b.index));
        button->setAutoDefault(false);
        // Only OK, index 2, answers Enter.
        button->setDefault(b.index == 2);
        // Every button sends its design index to click(), which dispatches on it.
        connect(button, &QPushButton::clicked, this, [this, i = b.index] { click(i); });
        column->addWidget(button);
        if (b.index == 0)
            column->addSpacing(24);
    }
    column->addStretch();
    grid->addLayout(column, 0, 1, 8, 1);
}

void Frmplth::click(int index)
{
    // A false result skips the count refresh; case 3 returns at once because the window closes.
    bool done = true;
    switch (index) {
    case 0: done = add(); break;
    case 1: done = removeCurrent(); break;
    case 2: apply(); break;
    case 3: close(); return;
    case 4: m_list->clear(); break;
    case 5: m_list->selectAll(); break;
    case 6: done = import(); break;
    case 7: exportList(); break;
    }
    if (done)
        refreshCounts();
}

bool Frmplth::add()
{
    const QString find = m_texts[0]->text();
    const QString replacement = m_texts[1]->text();
    // A pair is added only when both fields are filled, and it comes selected so that applying
    // uses it. The fields are cleared either way.
    if (!find.isEmpty() && !replacement.isEmpty()) {
        auto *item = new QListWidgetItem(search::pairEntry(find, replacement), m_list);
        item->setSelected(true);
    }
    m_texts[0]->clear();
    m_texts[1]->clear();
    return true;
}

bool Frmplth::removeCurrent()
{
    // The focused entry, not every selected one.
    const int row = m_list->currentRow();
    if (row < 0)
        return false;
    // takeItem hands the item back to the caller, so deleting it frees it.
    delete m_list->takeItem(row);
    return true;
}

bool Frmplth::import()
{
    const QString path = m_prompter.openFile(QStringLiteral("打开"),
                                             QStringLiteral("文本文件(*.txt)|*.txt|配置设置文件(*.ini)|*.ini|所有文件(*.*)|*.*"),
                                             QString());
    // An empty path means the user cancelled, and nothing changes.
    if (path.isEmpty())
        return false;
    QString problem;
    const std::optional<QStringList> entries = search::readListFile(path, &problem);
    if (!entries) {
        // The warning names both the file and the reason readListFile gave.
        m_prompter.message(QStringLiteral("无法读取“%1”：%2").arg(path, problem), platform::Prompter::Buttons::Ok,
                           platform::Prompter::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    // Imported entries come unselected: applying right after an import changes nothing.
    m_list->addItems(*entries);
    return true;
}

void Frmplth::exportList()
{
    QStringList entries;
    // Every entry is exported in list order, whether selected or not.
    for (int i = 0; i < m_list->count(); ++i)
        entries.append(m_list->item(i)->text());
    writeBackText(m_editor, search::exportEntries(entries));
}

void Frmplth::apply()
{
    QStringList entries;
    for (int i = 0; i < m_list->count(); ++i) {
        // Only selected entries are applied, in list order.
        if (m_list->item(i)->isSelected())
            entries.append(m_list->item(i)->text());
    }
    search::TimeSlice slice;
    // The whole text is rewritten in one write-back; the callback runs the TimeSlice each time
    // applyEntries calls it.
    writeBackText(m_editor, search::applyEntries(m_editor.text(), entries, [&slice] { slice(); }));
}

void Frmplth::refreshCounts()
{
    // Shows the total number of entries next to the number selected.
    m_counts[0]->setText(QStringLiteral("共%1项").arg(m_list->count()));
    m_counts[1]->setText(QStringLiteral("其中%1项被选中").arg(m_list->selectedItems().size()));
}

} // namespace app
