// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reference/symbolwindow.h"

#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "app/settings/settingskeys.h"
#include "app/settings/settingsstore.h"
#include "platform/editorcontrol.h"
#include "reference/symbols.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

namespace app {

namespace {

// The design's twips at 96 dots an inch.
constexpr int px(int twips)
{
    // 1440 twips an inch over 96 dots gives 15 twips a pixel, so px(360) is 24 and integer
    // division drops any remainder.
    return twips / 15;
}

} // namespace

Frmfuho::Frmfuho(platform::EditorControl &editor, SettingsStore &settings, QWidget *owner)
    : QDialog(owner, kToolDialogFlags),
      m_editor(editor),
      m_settings(settings)
{
    setObjectName(QStringLiteral("Frmfuho"));
    setWindowTitle(QStringLiteral(" 墨舟笔记符号库"));
    setModal(false);
    // The size is fixed from the design's twips plus margins, so the absolute geometries below
    // always fit.
    setFixedSize(px(5505) + 40, px(3000) + 20);

    m_sets = new QListWidget(this);
    m_sets->setObjectName(QStringLiteral("Listfh"));
    m_sets->setGeometry(6, 6, 104, px(2440));
    m_sets->setCursor(Qt::PointingHandCursor);
    for (const QString &s : reference::symbolSets())
        m_sets->addItem(s.left(10));

    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setGeometry(116, 2, 256, 166);
    m_frame->setMouseTracking(true);
    // The frame is filtered only for its Leave event, which clears the highlight.
    m_frame->installEventFilter(this);
    QFont cellFont(QStringLiteral("宋体"));
    cellFont.setPointSize(12);
    for (int k = 0; k < reference::kSymbolCells; ++k) {
        auto *cell = new QLabel(m_frame);
        cell->setObjectName(QStringLiteral("Labfh_%1").arg(k));
        cell->setFont(cellFont);
        cell->setAlignment(Qt::AlignCenter);
        // A little wider than the design's 240 twips, so three-character emoticons are not cut.
        cell->setGeometry(px(120) + px(360) * (k % 10), px(240) + px(360) * (k / 10), 22, 22);
        cell->setAutoFillBackground(false);
        cell->setCursor(Qt::PointingHandCursor);
        // Each cell is filtered so that enter, press and release reach eventFilter.
        cell->installEventFilter(this);
        m_cells[size_t(k)] = cell;
    }

    auto *hint = new QLabel(QStringLiteral("用鼠标单击即可插入，单击插入个数为："), this);
    hint->setObjectName(QStringLiteral("Lblxd"));
    hint->setStyleSheet(QStringLiteral("color: blue"));
    hint->setGeometry(116, 172, 220, 22);
    m_count = new QLineEdit(QStringLiteral("1"), this);
    m_count->setObjectName(QStringLiteral("Txtgs"));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setMaxLength(3);
    m_count->setGeometry(336, 172, 36, 22);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("Lblxs"));
    m_preview->setFont(cellFont);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setStyleSheet(QStringLiteral("background-color: #FFFF80"));
    m_preview->setGeometry(30, 172, 50, 24);
    auto *exit = new QPushButton(QStringLiteral("取消(&C)"), this);
    exit->setObjectName(QStringLiteral("Cmdexit_1"));
    exit->setGeometry(6, px(2440) + 34, 104, 26);
    // This moves the preview below the set list, centred in its 104-pixel width, replacing the
    // geometry set above.
    m_preview->move(6 + (104 - 50) / 2, px(2440) + 8);

    connect(m_sets, &QListWidget::currentRowChanged, this, &Frmfuho::showSet);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    // However the window closes, it reopens on the set it showed.
    connect(this, &QDialog::finished, this, [this] {
        // max(0, …) stores 0 when no row is current.
        m_settings.write(keys::symbolSet, QString::number(std::max(0, m_sets->currentRow())));
    });

    // The stored number is rounded, and a value outside the list falls back to set 0.
    const int set = int(std::lround(m_settings.readNumber(keys::symbolSet).value_or(0)));
    // Changing the row emits currentRowChanged, which fills the cells through showSet.
    m_sets->setCurrentRow(set >= 0 && set < m_sets->count() ? set : 0);
}

void Frmfuho::showSet(int set)
{
    for (int k = 0; k < reference::kSymbolCells; ++k) {
        const QString caption = reference::symbolCell(set, k);
        m_cells[size_t(k)]->setText(caption);
        // Cells with a blank caption are hidden, so sets with fewer symbols leave gaps rather than
        // empty targets.
        m_cells[size_t(k)]->setVisible(!caption.trimmed().isEmpty());
    }
    m_frame->setTitle(reference::symbolSetCaption(set));
    // This clears the highlight only; the preview keeps its last symbol.
    point(-1);
}

void Frmfuho::point(int cell)
{
    for (int k = 0; k < reference::kSymbolCells; ++k) {
        QLabel *c = m_cells[size_t(k)];
        const bool under = k == cell;
        // Only the cell under the pointer gets the green style; every other cell has its style
        // sheet cleared.
        c->setStyleSheet(under ? QStringLiteral("background-color: #00FF00; border: 1px solid black") : QString());
    }
    if (cell >= 0)
        m_preview->setText(reference::symbolPreview(m_cells[size_t(cell)]->text()));
}

bool Frmfuho::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the frame still receive its Leave event.
    if (watched == m_frame && event->type() == QEvent::Leave) {
        point(-1);
        return false;
    }
    auto *label = qobject_cast<QLabel *>(watched);
    const auto it = std::find(m_cells.begin(), m_cells.end(), label);
    // Events from anything other than a cell go to the base filter.
    if (!label || it == m_cells.end())
        return QDialog::eventFilter(watched, event);
    // The cell number is its position in m_cells, the same k used when laying it out.
    const int cell = int(it - m_cells.begin());
    if (event->type() == QEvent::Enter) {
        point(cell);
    } else if (event->type() == QEvent::MouseButtonPress) {
        // Taken here, so the release comes back to this cell.
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The cell is highlighted again in case the pointer left and came back before the release.
        point(cell);
        const int count = reference::symbolRepeatCount(m_count->text());
        // A count that is no number inserts nothing and leaves the selection alone.
        if (count > 0)
            writeBackSelection(m_editor, reference::symbolInsertion(label->text(), count));
        // The release is consumed so the label does nothing further with it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace app
