#pragma once
// TSorvek: the calendar tool's month grid. Seven columns and seven rows of
// equal size: the weekday names on top, then the days of the month, each with
// its lunar day, lunar month, solar term or festival underneath. Saturdays,
// Sundays and festivals are red.
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "runtime/datetime.h"

namespace calendar {

// What one cell shows, worked out apart from painting so it can be read.
struct CellLook {
    QString dayText;   // the header's weekday name or the day number; empty outside the month
    QString lunarText; // empty when the cell shows its text centred only
    bool red = false;  // weekend column or festival
    bool centred = true;
};

class TSorvek : public QWidget {
public:
    explicit TSorvek(QWidget* parent = nullptr);

    const rt::Date& date() const { return date_; }
    int Year() const { return date_.year(); }
    int Month() const { return date_.month(); }
    int Day() const { return date_.day(); }

    // Moves the grid to the date; runs the change handler when it differs.
    void setDate(const rt::Date& date);
    // The grid's own rules for a new year or month: a value out of range or
    // equal to the present one is ignored; a day the target month lacks is
    // lowered to its last day.
    void setYear(int year);
    void setMonth(int month);
    void previousYear();
    void nextYear();
    void previousMonth();
    void nextMonth();

    // First weekday shown: 0 Sunday .. 6 Saturday.
    int startOfWeek() const { return startOfWeek_; }
    void setStartOfWeek(int day);

    // Row 0: the system's short weekday name; rows 1-6: the day number, or
    // empty for a cell outside the month.
    QString CellText(int column, int row) const;
    CellLook Look(int column, int row) const;
    // The day shown in a cell, 0 for none.
    int DayAt(int column, int row) const;
    QRect CellRect(int column, int row) const;

    static std::string LunarYearText(const rt::Date& date);
    static std::string SolarTermText(const rt::Date& date);

    std::function<void()> onChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PaintDayCell(QPainter& painter, int column, int row, const QRect& rect);
    int FirstColumn() const;

    rt::Date date_;
    int startOfWeek_ = 0;
};

} // namespace calendar
