// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tools/tablewindow.h"

#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "platform/editorcontrol.h"
#include "textops/texttable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

// Four boxes, each offering 1 to 25 with the number as item data, sit in a two-by-two grid: box i
// goes to row i/2, column (i%2)*2+1, beside its label, so the fourth box (i=3) lands at row 1,
// column 3. Cancel rejects, which also emits finished.
Frmexcel::Frmexcel(platform::EditorControl &editor, QWidget *owner)
    : QDialog(owner, kToolDialogFlags),
      m_editor(editor)
{
    setObjectName(QStringLiteral("Frmexcel"));
    setWindowTitle(QStringLiteral(" 自动制表"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto *frame = new QGroupBox(QStringLiteral("表格属性"), this);
    frame->setToolTip(QStringLiteral("表格中输入数据请用改写方式,更复杂的表格请结合特殊符号中的制表符号设计!"));
    auto *grid = new QGridLayout(frame);
    const char *labels[] = {"总行数:", "总列数:", "行间距:", "列间距;"};
    for (int i = 0; i < 4; ++i) {
        auto *box = new QComboBox(frame);
        box->setObjectName(QStringLiteral("Cobexcel_%1").arg(i));
        for (int n = 1; n <= 25; ++n)
            box->addItem(u' ' + QString::number(n), n);
        m_numbers[size_t(i)] = box;
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), frame), i / 2, (i % 2) * 2);
        grid->addWidget(box, i / 2, (i % 2) * 2 + 1);
    }

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("Cmdexcel_0"));
    ok->setDefault(true);
    ok->setToolTip(QStringLiteral("关闭本窗口后，编辑区将自动进入表线锁定状态!"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("Cmdexcel_1"));
    connect(ok, &QPushButton::clicked, this, &Frmexcel::insertGrid);
    connect(cancel, &QPushButton::clicked, this, &Frmexcel::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(frame);
    layout->addLayout(buttons);
}

void Frmexcel::insertGrid()
{
    // An empty table writes nothing; otherwise the selected text stays and the table follows it
    // after a CRLF, and the window stays open for another.
    const QString table = textops::emptyGrid(m_numbers[0]->currentData().toInt(), m_numbers[1]->currentData().toInt(),
                                             m_numbers[2]->currentData().toInt(), m_numbers[3]->currentData().toInt());
    if (!table.isEmpty())
        writeBackSelection(m_editor, m_editor.selText() + QStringLiteral("\r\n") + table);
}

} // namespace app
