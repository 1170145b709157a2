#pragma once
// Dates, times and date-times as the run time has them. A Date is a day of the
// proleptic Gregorian calendar; invalid input never yields a half-valid value.
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class Date {
public:
    Date() = default;                      // 1900-01-01, the run time's "no date"
    Date(int year, int month, int day);    // throws std::invalid_argument when not a real day
    static bool isValid(int year, int month, int day);
    static Date today();
    // Accepts "YYYY-MM-DD", "YYYY/MM/DD", "YYYYMMDD", "YYYY-M-D", "YYYY.MM.DD" (date part of a date-time too).
    static std::optional<Date> parse(std::string_view text);
    // The run time's date(text): 1900-01-01 when the text is no valid date.
    static Date fromString(std::string_view text);

    int year() const { return y_; }
    int month() const { return m_; }
    int day() const { return d_; }
    int dayOfWeek() const;                 // 1 = Sunday .. 7 = Saturday, as the run time counts
    Date addDays(long n) const;            // relativedate
    long daysUntil(const Date& later) const; // daysafter(this, later)
    Date addMonths(int n) const;           // day clamped to the month's last day
    int daysInMonth() const;

    // Formats by pattern: "YYYY-MM-DD", "YYYYMMDD", "yyyy-m-d", "YYYY年MM月DD日", "YYYYMM" ...
    std::string format(std::string_view pattern = "YYYY-MM-DD") const;
    std::string toString() const { return format("YYYY-MM-DD"); }
    long toSerial() const;                 // days since 1900-01-01
    static Date fromSerial(long days);

    auto operator<=>(const Date&) const = default;

private:
    int y_ = 1900, m_ = 1, d_ = 1;
};

class Time {
public:
    Time() = default;
    Time(int hour, int minute, int second, int microsecond = 0); // throws on invalid
    static Time now();
    static std::optional<Time> parse(std::string_view text);     // "HH:MM:SS", "HH:MM", "HHMMSS"
    int hour() const { return h_; }
    int minute() const { return mi_; }
    int second() const { return s_; }
    int microsecond() const { return us_; }
    int secondsOfDay() const { return h_ * 3600 + mi_ * 60 + s_; }
    std::string format(std::string_view pattern = "HH:MM:SS") const;
    auto operator<=>(const Time&) const = default;

private:
    int h_ = 0, mi_ = 0, s_ = 0, us_ = 0;
};

class DateTime {
public:
    DateTime() = default;
    DateTime(Date d, Time t) : date_(d), time_(t) {}
    static DateTime now();
    // Accepts "YYYY-MM-DD HH:MM:SS" with one or two blanks, "YYYYMMDDHHMMSS", and a date alone.
    static std::optional<DateTime> parse(std::string_view text);
    const Date& date() const { return date_; }
    const Time& time() const { return time_; }
    DateTime addSeconds(long long n) const;
    long long secondsUntil(const DateTime& later) const;
    // Patterns combine the date and time tokens: "YYYY-MM-DD  HH:MM:SS" (two blanks, the
    // device's form), "YYYY-MM-DD HH:MM:SS", "YYYYMMDDHHMMSS".
    std::string format(std::string_view pattern = "YYYY-MM-DD HH:MM:SS") const;
    auto operator<=>(const DateTime&) const = default;

private:
    Date date_;
    Time time_;
};

} // namespace rt
