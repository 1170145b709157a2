#include "tools/calendar/tsorvek.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <array>

#include "tools/calendar/lunar_calendar.h"

namespace calendar {
namespace {

constexpr int kRows = 7;
constexpr int kColumns = 7;

// Gregorian festivals first, then the lunar ones that look at the text as it
// stands: a lunar festival on a solar-term day keeps the term's name.
struct Festival {
    const char* name;
    int month = 0; // Gregorian month and day, or 0
    int day = 0;
    const char* lunarText = nullptr;
    const char* monthText = nullptr;
};
const std::array<Festival, 8> kFestivals = {{
    {"元旦", 1, 1},
    {"圣诞", 12, 25},
    {"春节", 0, 0, "正月", nullptr},
    {"腊八", 0, 0, "初八", "腊月"},
    {"元宵", 0, 0, "十五", "正月"},
    {"中秋", 0, 0, "十五", "八月"},
    {"重阳", 0, 0, "初九", "九月"},
    {"国庆", 10, 1},
}};

rt::Date Clamped(int year, int month, int day)
{
    const int last = rt::Date(year, month, 1).daysInMonth();
    return rt::Date(year, month, std::min(day, last));
}

} // namespace

TSorvek::TSorvek(QWidget* parent)
    : QWidget(parent),
      date_(rt::Date::today())
{
    setFocusPolicy(Qt::StrongFocus);
}

void TSorvek::setDate(const rt::Date& date)
{
    if (date == date_ || date.year() < 1 || date.year() > 9999) return;
    date_ = date;
    update();
    if (onChange) onChange();
}

void TSorvek::setYear(int year)
{
    if (year < 1 || year > 9999 || year == Year()) return;
    setDate(Clamped(year, Month(), Day()));
}

void TSorvek::setMonth(int month)
{
    if (month < 1 || month > 12 || month == Month()) return;
    setDate(Clamped(Year(), month, Day()));
}

void TSorvek::previousYear() { setYear(Year() - 1); }
void TSorvek::nextYear() { setYear(Year() + 1); }
void TSorvek::previousMonth()
{
    if (Year() > 1 || Month() > 1) setDate(date_.addMonths(-1));
}
void TSorvek::nextMonth()
{
    if (Year() < 9999 || Month() < 12) setDate(date_.addMonths(1));
}

void TSorvek::setStartOfWeek(int day)
{
    startOfWeek_ = ((day % 7) + 7) % 7;
    update();
}

int TSorvek::FirstColumn() const
{
    const int weekday = rt::Date(Year(), Month(), 1).dayOfWeek() - 1; // 0 Sunday
    return (weekday - startOfWeek_ + 7) % 7;
}

int TSorvek::DayAt(int column, int row) const
{
    if (row < 1 || row >= kRows || column < 0 || column >= kColumns) return 0;
    const int day = (row - 1) * kColumns + column - FirstColumn() + 1;
    return day >= 1 && day <= date_.daysInMonth() ? day : 0;
}

QString TSorvek::CellText(int column, int row) const
{
    if (row == 0) {
        const int weekday = (startOfWeek_ + column) % 7; // 0 Sunday
        return QLocale::system().dayName(weekday == 0 ? 7 : weekday, QLocale::ShortFormat);
    }
    const int day = DayAt(column, row);
    return day == 0 ? QString() : QString::number(day);
}

CellLook TSorvek::Look(int column, int row) const
{
    CellLook look;
    const int sunday = startOfWeek_ == 0 ? 0 : 7 - startOfWeek_;
    const int saturday = 6 - startOfWeek_;
    look.red = column == sunday || column == saturday;
    look.dayText = CellText(column, row);
    if (look.dayText.isEmpty() || row == 0 || Year() < kFirstLunarYear || Year() > kLastLunarYear) return look;

    const rt::Date day(Year(), Month(), DayAt(column, row));
    std::string text = LunarDayText(day);
    const std::string monthText = LunarMonthText(day);
    if (text == "初一") text = monthText;
    if (const std::string term = SolarTermText(day); !term.empty()) text = term;
    for (const Festival& f : kFestivals) {
        const bool hit = f.month != 0 ? day.month() == f.month && day.day() == f.day
                                      : text == f.lunarText && (f.monthText == nullptr || monthText == f.monthText);
        if (hit) {
            text = f.name;
            look.red = true;
        }
    }
    look.lunarText = QString::fromStdString(text);
    look.centred = false;
    return look;
}

QRect TSorvek::CellRect(int column, int row) const
{
    const int x0 = column * width() / kColumns;
    const int x1 = (column + 1) * width() / kColumns;
    const int y0 = row * height() / kRows;
    const int y1 = (row + 1) * height() / kRows;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

std::string TSorvek::LunarYearText(const rt::Date& date) { return calendar::LunarYearText(date); }
std::string TSorvek::SolarTermText(const rt::Date& date) { return calendar::SolarTermText(date); }

void TSorvek::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const QRect rect = CellRect(column, row);
            // The grid's own preparation: font, background and text colour.
            painter.setFont(font());
            QColor text = palette().color(QPalette::WindowText);
            if (row == 0) {
                painter.fillRect(rect, palette().color(QPalette::Button));
            } else if (DayAt(column, row) == Day()) {
                painter.fillRect(rect, palette().color(QPalette::Highlight));
                text = palette().color(QPalette::HighlightedText);
            } else {
                painter.fillRect(rect, palette().color(QPalette::Base));
            }
            painter.setPen(text);
            PaintDayCell(painter, column, row, rect);
        }
    }
}

void TSorvek::PaintDayCell(QPainter& painter, int column, int row, const QRect& rect)
{
    const CellLook look = Look(column, row);
    if (look.red) painter.setPen(QColor(Qt::red));
    const QFontMetrics metrics = painter.fontMetrics();
    if (look.centred) {
        const int w = metrics.horizontalAdvance(look.dayText);
        const int h = metrics.height();
        painter.save();
        painter.setClipRect(rect);
        painter.drawText(QRect(rect.left() + (rect.width() - w) / 2, rect.top() + (rect.height() - h) / 2, w, h),
                         Qt::AlignLeft | Qt::AlignTop, look.dayText);
        painter.restore();
        return;
    }
    const int h = metrics.height();
    painter.drawText(QRect(rect.left() + 2, rect.top() + 2, metrics.horizontalAdvance(look.dayText), h),
                     Qt::AlignLeft | Qt::AlignTop, look.dayText);
    const int w = metrics.horizontalAdvance(look.lunarText);
    // rect.right() is the last pixel inside the cell; its edge lies one further.
    painter.drawText(QRect(rect.right() + 1 - w - 2, rect.bottom() + 1 - h - 2, w, h), Qt::AlignLeft | Qt::AlignTop,
                     look.lunarText);
}

void TSorvek::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    for (int row = 1; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            if (CellRect(column, row).contains(p)) {
                if (const int day = DayAt(column, row); day != 0) setDate(rt::Date(Year(), Month(), day));
                return;
            }
}

void TSorvek::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -7;
        break;
    case Qt::Key_Down:
        step = 7;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    const rt::Date target = date_.addDays(step);
    if (target.year() >= 1 && target.year() <= 9999) setDate(target);
}

} // namespace calendar
