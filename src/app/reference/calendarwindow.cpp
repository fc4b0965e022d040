// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reference/calendarwindow.h"

#include "app/commands/toolwindow.h"
#include "app/commands/writeback.h"
#include "platform/editorcontrol.h"
#include "reference/calendar.h"

#include <QComboBox>
#include <QDate>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolTip>

namespace app {

namespace {

// The design's cells: 360 twips across and 315 down at 96 dots an inch.
constexpr int kCellWidth = 24;
// Height of a day cell in pixels. kHeading is the strip above the first row that holds the weekday
// names and the rule drawn under them.
constexpr int kCellHeight = 21;
constexpr int kHeading = 22;

// The heading runs Sunday first, so the index here is the same column number that m_firstColumn
// and the slot arithmetic use, and column 0 is the one paintEvent colours red.
const char16_t *const kWeekdays[] = {u"日", u"一", u"二", u"三", u"四", u"五", u"六"};

} // namespace

CalendarDays::CalendarDays(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    // Seven columns and six rows hold any month. For example, 31 days starting in column 6 fill
    // slots 6 to 36, which are rows 0 to 5. The extra 8 across and 4 down are the 4-pixel margins
    // that dayRect and paintEvent draw inside.
    setFixedSize(kCellWidth * 7 + 8, kHeading + kCellHeight * 6 + 4);
    setToolTip(QStringLiteral("用鼠标点点日期看^v^"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void CalendarDays::showMonth(int year, int month)
{
    // A zero day count leaves the grid empty with the first column at 0. Otherwise firstWeekday's
    // result less one is the column, so a result of 1 lands in the Sunday column.
    m_days = reference::daysInMonth(year, month);
    m_firstColumn = m_days ? reference::firstWeekday(year, month) - 1 : 0;
    // The hover is dropped because the point under the pointer now stands for another day, or for
    // none.
    m_hovered = 0;
    update();
}

QRect CalendarDays::dayRect(int day) const
{
    if (day < 1 || day > m_days)
        return {};
    // The slot counts cells from the grid's top left. With the first day in column 3, day 10 is
    // slot 12: column 5 of row 1, at x 4+120=124 and y 22+21=43.
    const int slot = m_firstColumn + day - 1;
    return {4 + kCellWidth * (slot % 7), kHeading + kCellHeight * (slot / 7), kCellWidth, kCellHeight};
}

// A linear search over at most 31 rects. Points in the heading, in the margins or in the empty
// cells before and after the month give 0, which callers read as no day.
int CalendarDays::dayAt(const QPoint &pos) const
{
    for (int d = 1; d <= m_days; ++d) {
        if (dayRect(d).contains(pos))
            return d;
    }
    return 0;
}

void CalendarDays::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    for (int c = 0; c < 7; ++c)
        painter.drawText(QRect(4 + kCellWidth * c, 2, kCellWidth, kHeading - 4), Qt::AlignCenter,
                         QString::fromUtf16(kWeekdays[c]));
    // The rule under the heading, drawn from margin to margin.
    painter.drawLine(4, kHeading - 2, width() - 4, kHeading - 2);
    for (int d = 1; d <= m_days; ++d) {
        const QRect r = dayRect(d);
        if (d == m_hovered)
            painter.fillRect(r, Qt::green);
        // Sunday-column days are red, found with the same slot arithmetic as dayRect.
        painter.setPen((m_firstColumn + d - 1) % 7 == 0 ? Qt::red : Qt::black);
        painter.drawText(r, Qt::AlignCenter, QString::number(d));
    }
}

void CalendarDays::mouseMoveEvent(QMouseEvent *event)
{
    const int d = dayAt(event->position().toPoint());
    // The widget repaints only when the hovered day changes, not on every move within one cell.
    if (d != m_hovered) {
        m_hovered = d;
        update();
    }
    // The tip is shown again on each move with the day's rect, so Qt hides it once the pointer
    // leaves that cell. When no tipOf is set, no tip is shown.
    if (d && tipOf)
        QToolTip::showText(event->globalPosition().toPoint(), tipOf(d), this, dayRect(d));
}

void CalendarDays::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left release counts, and only over a day; a release over an empty cell emits nothing.
    if (event->button() != Qt::LeftButton)
        return;
    if (const int d = dayAt(event->position().toPoint()))
        Q_EMIT dayClicked(d);
}

void CalendarDays::leaveEvent(QEvent *)
{
    // When the pointer leaves the widget no move event arrives to clear the green cell, so it is
    // cleared here.
    m_hovered = 0;
    update();
}

namespace {

QString todayTitle(const QDate &today)
{
    return QStringLiteral(" 墨舟日历 今天是 %1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day());
}

} // namespace

void frmdate::refresh()
{
    if (isVisible())
        return; // still open: the month being looked at stays
    // Setting the bars goes through their valueChanged handlers, which write the box text and call
    // showMonth, so the grid follows today. A bar already at that value emits nothing.
    const QDate today = QDate::currentDate();
    setWindowTitle(todayTitle(today));
    m_scrolls[0]->setValue(today.year());
    m_scrolls[1]->setValue(today.month());
}

frmdate::frmdate(platform::EditorControl &editor, QWidget *owner)
    : QDialog(owner, kToolDialogFlags),
      m_editor(editor)
{
    setObjectName(QStringLiteral("frmdate"));
    const QDate today = QDate::currentDate();
    setWindowTitle(todayTitle(today));
    setModal(false);

    auto *top = new QHBoxLayout;
    // Row 0 is the year and row 1 the month. The box items and the bar share each range, so any
    // value the bar reaches is also an item of the box.
    const int ranges[2][2] = {{reference::kFirstCalendarYear, reference::kLastCalendarYear}, {1, 12}};
    const char16_t *units[2] = {u"年", u"月"};
    for (int i = 0; i < 2; ++i) {
        auto *box = new QComboBox(this);
        box->setObjectName(QStringLiteral("cbodate_%1").arg(i));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        for (int v = ranges[i][0]; v <= ranges[i][1]; ++v)
            box->addItem(u' ' + QString::number(v));
        // Set before the connects below, so no handler runs during construction. The constructor
        // ends with an explicit showMonth instead.
        box->setEditText(QString::number(i == 0 ? today.year() : today.month()));
        auto *scroll = new QScrollBar(Qt::Vertical, this);
        scroll->setObjectName(QStringLiteral("VScroll1_%1").arg(i));
        scroll->setRange(ranges[i][0], ranges[i][1]);
        // Up counts up, as on a spin box.
        scroll->setInvertedControls(true);
        // The inverted appearance goes with the inverted controls, so the handle moves the same
        // way as the value.
        scroll->setInvertedAppearance(true);
        scroll->setValue(i == 0 ? today.year() : today.month());
        scroll->setFixedHeight(box->sizeHint().height());
        m_boxes[size_t(i)] = box;
        m_scrolls[size_t(i)] = scroll;
        top->addWidget(box);
        top->addWidget(scroll);
        top->addWidget(new QLabel(QString::fromUtf16(units[i]), this));
        connect(box, &QComboBox::activated, this, &frmdate::showMonth);
        // Typing shows the month as it is typed. While a bar is writing the box, m_busy is set and
        // the bar's own handler calls showMonth, so it runs once rather than twice.
        connect(box, &QComboBox::editTextChanged, this, [this] {
            if (!m_busy)
                showMonth();
        });
        connect(scroll, &QScrollBar::valueChanged, this, [this, box](int value) {
            {
                // The guard puts m_busy back at the end of the inner block, before showMonth runs.
                QScopedValueRollback guard(m_busy, true);
                box->setEditText(QString::number(value));
            }
            showMonth();
        });
    }

    m_days = new CalendarDays(this);
    m_days->setObjectName(QStringLiteral("Picture1"));
    // The tip is built from the boxes' texts as they stand, less the first character of
    // calendarDayText's result.
    m_days->tipOf = [this](int day) { return reference::calendarDayText(m_boxes[0]->currentText(), m_boxes[1]->currentText(), day).mid(1); };
    connect(m_days, &CalendarDays::dayClicked, this, &frmdate::insertDay);

    m_insert = new QLabel(QStringLiteral("插入日历"), this);
    m_insert->setObjectName(QStringLiteral("Label1"));
    m_exit = new QLabel(QStringLiteral(" 退 出 "), this);
    m_exit->setObjectName(QStringLiteral("Label2"));
    for (QLabel *l : {m_insert, m_exit}) {
        l->setCursor(Qt::PointingHandCursor);
        l->setAttribute(Qt::WA_Hover);
        l->setAlignment(Qt::AlignCenter);
        l->installEventFilter(this);
    }
    m_insert->setStyleSheet(QStringLiteral("QLabel { color: cyan; font-weight: bold } QLabel:hover { color: #00C000 }"));
    auto *shadow = new QGraphicsDropShadowEffect(m_insert);
    shadow->setColor(Qt::magenta);
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(0);
    m_insert->setGraphicsEffect(shadow);
    m_exit->setStyleSheet(QStringLiteral("QLabel { color: black; border: 1px solid transparent } "
                                         "QLabel:hover { color: #00C000; border: 2px outset gray }"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_insert);
    bottom->addWidget(m_exit);
    auto *layout = new QGridLayout(this);
    layout->addLayout(top, 0, 0);
    layout->addWidget(m_days, 1, 0, Qt::AlignCenter);
    layout->addLayout(bottom, 2, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    showMonth();
}

void frmdate::showMonth()
{
    bool yearOk = false, monthOk = false;
    const int year = m_boxes[0]->currentText().trimmed().toInt(&yearOk);
    const int month = m_boxes[1]->currentText().trimmed().toInt(&monthOk);
    // A year half typed (20 on the way to 2012) is no month of the calendar: the shown one stays.
    if (!yearOk || !monthOk || year < reference::kFirstCalendarYear || year > reference::kLastCalendarYear
        || month < 1 || month > 12)
        return;
    // m_year and m_month keep the last valid month, which insertCalendar uses. m_year stays 0
    // until a month has been shown.
    m_year = year;
    m_month = month;
    m_days->showMonth(year, month);
}

void frmdate::insertDay(int day)
{
    // The date text of the clicked day goes to the editor through writeBackSelection, built from
    // the boxes' current texts.
    writeBackSelection(m_editor, reference::calendarDayText(m_boxes[0]->currentText(), m_boxes[1]->currentText(), day));
}

void frmdate::insertCalendar()
{
    // No month has been shown yet, so there is nothing to insert.
    if (!m_year)
        return;
    const reference::CalendarText c = reference::monthCalendarText(m_year, m_month);
    // One change, so a single undo takes the whole calendar away.
    writeBackSelection(m_editor, c.title + c.body);
}

bool frmdate::eventFilter(QObject *watched, QEvent *event)
{
    // Both labels act on their left release; releases of other buttons, and events on other
    // objects, fall through to QDialog.
    if (event->type() == QEvent::MouseButtonPress && (watched == m_insert || watched == m_exit))
        return true; // so the release comes back to the label
    // The cast holds because a MouseButtonRelease event is a QMouseEvent.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_insert) {
            insertCalendar();
            return true;
        }
        if (watched == m_exit) {
            // Closing hides the dialog without deleting it here; refresh decides what a reopened
            // window shows.
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace app
