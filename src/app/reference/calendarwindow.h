// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QScrollBar;

namespace platform {
class EditorControl;
} // namespace platform

namespace app {

// The days of one month in seven columns, Sunday first, under the weekday heading. A click on a day
// reports it; the day under the pointer is green and tells its date as a tip.
class CalendarDays : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarDays(QWidget *parent = nullptr);

    void showMonth(int year, int month);
    int days() const { return m_days; }
    // Where day (1-based) stands, for a click; an empty rect for a day the month has not.
    QRect dayRect(int day) const;
    // The tip of the day under the pointer, from the window's boxes.
    std::function<QString(int day)> tipOf;

Q_SIGNALS:
    void dayClicked(int day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int dayAt(const QPoint &pos) const;

    int m_days = 0;
    int m_firstColumn = 0; // 0 for Sunday
    int m_hovered = 0;
};

// The calendar maker: a month of 1900 to 2100; a day click inserts its date, 插入日历 the month as a
// text calendar.
class frmdate : public QDialog
{
    Q_OBJECT

public:
    frmdate(platform::EditorControl &editor, QWidget *owner);

    CalendarDays *days() const { return m_days; }
    // Brought back after it was closed, the window starts again from today, whatever month it last
    // showed and whenever it was first opened.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the boxes and shows their month; typing shows only a month the calendar has.
    void showMonth();
    void insertDay(int day);
    void insertCalendar();

    platform::EditorControl &m_editor;
    std::array<QComboBox *, 2> m_boxes{};
    std::array<QScrollBar *, 2> m_scrolls{};
    CalendarDays *m_days = nullptr;
    QLabel *m_insert = nullptr;
    QLabel *m_exit = nullptr;
    int m_year = 0;
    int m_month = 0;
    bool m_busy = false;
};

} // namespace app
