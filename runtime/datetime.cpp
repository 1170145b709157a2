#include "runtime/datetime.h"

#include "runtime/text.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace rt {

namespace {

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int monthDays(int y, int m)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (the classic era algorithm).
long daysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(long z, int& y, int& m, int& d)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

const long kEpoch1900 = daysFromCivil(1900, 1, 1);

std::string_view trimmed(std::string_view s) { return trimView(s, true); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..maxLen digits at pos; false when there is none.
bool readNumber(std::string_view s, std::size_t& pos, int minLen, int maxLen, int& out)
{
    int n = 0, v = 0;
    while (pos < s.size() && n < maxLen && isDigit(s[pos])) {
        v = v * 10 + (s[pos] - '0');
        ++pos;
        ++n;
    }
    if (n < minLen)
        return false;
    out = v;
    return true;
}

bool allDigits(std::string_view s)
{
    for (char c : s)
        if (!isDigit(c))
            return false;
    return !s.empty();
}

int fixedNumber(std::string_view s)
{
    int v = 0;
    for (char c : s)
        v = v * 10 + (c - '0');
    return v;
}

// A date at the start of s: "YYYYMMDD" or year, separator, month, the same
// separator, day. `used` receives the number of characters consumed.
std::optional<Date> parseDatePrefix(std::string_view s, std::size_t& used)
{
    if (s.size() >= 8 && allDigits(s.substr(0, 8)) && (s.size() == 8 || !isDigit(s[8]))) {
        const int y = fixedNumber(s.substr(0, 4)), m = fixedNumber(s.substr(4, 2)), d = fixedNumber(s.substr(6, 2));
        if (!Date::isValid(y, m, d))
            return std::nullopt;
        used = 8;
        return Date(y, m, d);
    }
    std::size_t pos = 0;
    int y, m, d;
    if (!readNumber(s, pos, 4, 4, y) || pos >= s.size())
        return std::nullopt;
    const char sep = s[pos];
    if (sep != '-' && sep != '/' && sep != '.')
        return std::nullopt;
    ++pos;
    if (!readNumber(s, pos, 1, 2, m) || pos >= s.size() || s[pos] != sep)
        return std::nullopt;
    ++pos;
    if (!readNumber(s, pos, 1, 2, d))
        return std::nullopt;
    if (pos < s.size() && isDigit(s[pos]))
        return std::nullopt;
    if (!Date::isValid(y, m, d))
        return std::nullopt;
    used = pos;
    return Date(y, m, d);
}

std::optional<Time> parseTimeText(std::string_view s)
{
    if (s.size() == 6 && allDigits(s)) {
        const int h = fixedNumber(s.substr(0, 2)), mi = fixedNumber(s.substr(2, 2)), se = fixedNumber(s.substr(4, 2));
        if (h > 23 || mi > 59 || se > 59)
            return std::nullopt;
        return Time(h, mi, se);
    }
    std::size_t pos = 0;
    int h, mi, se = 0, us = 0;
    if (!readNumber(s, pos, 1, 2, h) || pos >= s.size() || s[pos] != ':')
        return std::nullopt;
    ++pos;
    if (!readNumber(s, pos, 2, 2, mi))
        return std::nullopt;
    if (pos < s.size()) {
        if (s[pos] != ':')
            return std::nullopt;
        ++pos;
        if (!readNumber(s, pos, 2, 2, se))
            return std::nullopt;
        if (pos < s.size()) {
            // Fractions of a second as stored by the database ("12:00:00.250").
            if (s[pos] != '.')
                return std::nullopt;
            ++pos;
            const std::size_t start = pos;
            int frac = 0;
            if (!readNumber(s, pos, 1, 6, frac) || pos != s.size())
                return std::nullopt;
            for (std::size_t k = pos - start; k < 6; ++k)
                frac *= 10;
            us = frac;
        }
    }
    if (h > 23 || mi > 59 || se > 59)
        return std::nullopt;
    return Time(h, mi, se, us);
}

void appendNumber(std::string& out, long v, int width)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%0*ld", width, v);
    out += buf;
}

// One formatter for all three types. Letters are case-insensitive and the
// length of a run decides the padding ("MM" 01, "M" 1). "MM" after an hour
// token means minutes, as in "HH:MM:SS"; anywhere else it is the month.
std::string formatParts(std::string_view pattern, const Date& d, const Time& t)
{
    std::string out;
    bool afterHour = false;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const char u = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        if (u != 'Y' && u != 'M' && u != 'D' && u != 'H' && u != 'N' && u != 'S') {
            out += c;
            ++i;
            continue;
        }
        std::size_t n = 1;
        while (i + n < pattern.size() && (pattern[i + n] == c))
            ++n;
        i += n;
        const int w = n >= 2 ? 2 : 1;
        switch (u) {
        case 'Y':
            if (n >= 3)
                appendNumber(out, d.year(), 4);
            else
                appendNumber(out, d.year() % 100, 2);
            afterHour = false;
            break;
        case 'M':
            if (afterHour)
                appendNumber(out, t.minute(), w);
            else
                appendNumber(out, d.month(), w);
            break;
        case 'N':
            appendNumber(out, t.minute(), w);
            break;
        case 'D':
            appendNumber(out, d.day(), w);
            afterHour = false;
            break;
        case 'H':
            appendNumber(out, t.hour(), w);
            afterHour = true;
            break;
        case 'S':
            appendNumber(out, t.second(), w);
            break;
        }
    }
    return out;
}

std::tm localNow(long& microseconds)
{
    const auto now = std::chrono::system_clock::now();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(us / 1000000);
    microseconds = static_cast<long>(us % 1000000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return tm;
}

} // namespace

// ---- Date ----

Date::Date(int year, int month, int day)
{
    if (!isValid(year, month, day))
        throw std::invalid_argument("invalid date");
    y_ = year;
    m_ = month;
    d_ = day;
}

bool Date::isValid(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= monthDays(year, month);
}

Date Date::today()
{
    long us;
    const std::tm tm = localNow(us);
    return Date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::optional<Date> Date::parse(std::string_view text)
{
    const std::string_view s = trimmed(text);
    std::size_t used = 0;
    auto d = parseDatePrefix(s, used);
    if (d && used == s.size())
        return d;
    // The date part of a date-time is accepted; the rest must then be a real time.
    if (auto dt = DateTime::parse(s))
        return dt->date();
    return std::nullopt;
}

Date Date::fromString(std::string_view text)
{
    return parse(text).value_or(Date());
}

int Date::dayOfWeek() const
{
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    const long z = daysFromCivil(y_, m_, d_);
    long w = (z + 4) % 7; // 0 = Sunday
    if (w < 0)
        w += 7;
    return int(w) + 1;
}

Date Date::addDays(long n) const
{
    return fromSerial(toSerial() + n);
}

long Date::daysUntil(const Date& later) const
{
    return later.toSerial() - toSerial();
}

Date Date::addMonths(int n) const
{
    long total = long(y_) * 12 + (m_ - 1) + n;
    const int y = int(total / 12);
    const int m = int(total % 12) + 1;
    if (y < 1 || y > 9999)
        throw std::out_of_range("date out of range");
    const int dim = monthDays(y, m);
    return Date(y, m, d_ > dim ? dim : d_);
}

int Date::daysInMonth() const
{
    return monthDays(y_, m_);
}

std::string Date::format(std::string_view pattern) const
{
    return formatParts(pattern, *this, Time());
}

long Date::toSerial() const
{
    return daysFromCivil(y_, m_, d_) - kEpoch1900;
}

Date Date::fromSerial(long days)
{
    int y, m, d;
    civilFromDays(days + kEpoch1900, y, m, d);
    if (!isValid(y, m, d))
        throw std::out_of_range("date out of range");
    Date r;
    r.y_ = y;
    r.m_ = m;
    r.d_ = d;
    return r;
}

// ---- Time ----

Time::Time(int hour, int minute, int second, int microsecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || microsecond < 0 ||
        microsecond > 999999)
        throw std::invalid_argument("invalid time");
    h_ = hour;
    mi_ = minute;
    s_ = second;
    us_ = microsecond;
}

Time Time::now()
{
    long us;
    const std::tm tm = localNow(us);
    return Time(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, int(us));
}

std::optional<Time> Time::parse(std::string_view text)
{
    return parseTimeText(trimmed(text));
}

std::string Time::format(std::string_view pattern) const
{
    return formatParts(pattern, Date(), *this);
}

// ---- DateTime ----

DateTime DateTime::now()
{
    long us;
    const std::tm tm = localNow(us);
    return DateTime(Date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                    Time(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, int(us)));
}

std::optional<DateTime> DateTime::parse(std::string_view text)
{
    const std::string_view s = trimmed(text);
    if (s.size() == 14 && allDigits(s)) {
        std::size_t used = 0;
        auto d = parseDatePrefix(s.substr(0, 8), used);
        auto t = parseTimeText(s.substr(8));
        if (!d || !t)
            return std::nullopt;
        return DateTime(*d, *t);
    }
    std::size_t used = 0;
    auto d = parseDatePrefix(s, used);
    if (!d)
        return std::nullopt;
    if (used == s.size())
        return DateTime(*d, Time());
    std::size_t pos = used;
    if (s[pos] == 'T') {
        ++pos;
    } else {
        // The device writes two blanks between date and time, others one.
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
            ++pos;
        if (pos == used)
            return std::nullopt;
    }
    auto t = parseTimeText(s.substr(pos));
    if (!t)
        return std::nullopt;
    return DateTime(*d, *t);
}

DateTime DateTime::addSeconds(long long n) const
{
    long long total = static_cast<long long>(date_.toSerial()) * 86400 + time_.secondsOfDay() + n;
    long long days = total / 86400;
    long long rest = total % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    return DateTime(Date::fromSerial(static_cast<long>(days)),
                    Time(int(rest / 3600), int(rest / 60 % 60), int(rest % 60), time_.microsecond()));
}

long long DateTime::secondsUntil(const DateTime& later) const
{
    const long long a = static_cast<long long>(date_.toSerial()) * 86400 + time_.secondsOfDay();
    const long long b = static_cast<long long>(later.date_.toSerial()) * 86400 + later.time_.secondsOfDay();
    return b - a;
}

std::string DateTime::format(std::string_view pattern) const
{
    return formatParts(pattern, date_, time_);
}

} // namespace rt
