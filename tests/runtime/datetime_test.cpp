#include "runtime/datetime.h"

#include <gtest/gtest.h>

#include <stdexcept>

using rt::Date;
using rt::DateTime;
using rt::Time;

TEST(Date, ValidityFollowsTheGregorianLeapRules)
{
    struct Case {
        int y, m, d;
        bool valid;
    } cases[] = {
        {2024, 2, 29, true}, {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
        {2024, 4, 31, false}, {2024, 12, 31, true}, {2024, 13, 1, false}, {2024, 0, 1, false},
        {2024, 1, 0, false},  {0, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        EXPECT_EQ(Date::isValid(c.y, c.m, c.d), c.valid);
        if (!c.valid) {
            EXPECT_THROW(Date(c.y, c.m, c.d), std::invalid_argument);
        }
    }
}

TEST(Date, AddDaysAcrossMonthYearAndLeapEnds)
{
    struct Case {
        Date from;
        long n;
        Date to;
    } cases[] = {
        {{2024, 2, 28}, 1, {2024, 2, 29}}, {{2023, 2, 28}, 1, {2023, 3, 1}},   {{2024, 12, 31}, 1, {2025, 1, 1}},
        {{2000, 2, 28}, 1, {2000, 2, 29}}, {{1900, 2, 28}, 1, {1900, 3, 1}},   {{2025, 1, 1}, -1, {2024, 12, 31}},
        {{2024, 3, 1}, -1, {2024, 2, 29}}, {{2024, 1, 1}, 366, {2025, 1, 1}},  {{2024, 1, 31}, 0, {2024, 1, 31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toString() + " + " + std::to_string(c.n));
        EXPECT_EQ(c.from.addDays(c.n), c.to);
        EXPECT_EQ(c.from.daysUntil(c.to), c.n);
        EXPECT_EQ(c.to.daysUntil(c.from), -c.n);
    }
}

TEST(Date, AddMonthsClampsToTheMonthEnd)
{
    struct Case {
        Date from;
        int n;
        Date to;
    } cases[] = {
        {{2024, 1, 31}, 1, {2024, 2, 29}},  {{2023, 1, 31}, 1, {2023, 2, 28}}, {{2024, 3, 31}, -1, {2024, 2, 29}},
        {{2024, 12, 15}, 1, {2025, 1, 15}}, {{2024, 1, 15}, -1, {2023, 12, 15}}, {{2024, 2, 29}, 12, {2025, 2, 28}},
        {{2024, 5, 31}, -15, {2023, 2, 28}}, {{2024, 10, 31}, 1, {2024, 11, 30}}, {{2024, 6, 15}, 0, {2024, 6, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toString() + " + " + std::to_string(c.n) + " months");
        EXPECT_EQ(c.from.addMonths(c.n), c.to);
    }
    EXPECT_EQ(Date(2024, 2, 1).daysInMonth(), 29);
    EXPECT_EQ(Date(2100, 2, 1).daysInMonth(), 28);
}

TEST(Date, DayOfWeekCountsSundayAsOne)
{
    EXPECT_EQ(Date(1900, 1, 1).dayOfWeek(), 2); // Monday
    EXPECT_EQ(Date(2023, 1, 1).dayOfWeek(), 1); // Sunday
    EXPECT_EQ(Date(2023, 1, 7).dayOfWeek(), 7); // Saturday
    EXPECT_EQ(Date(2024, 2, 29).dayOfWeek(), 5); // Thursday
    EXPECT_EQ(Date(1899, 12, 31).dayOfWeek(), 1); // before the serial epoch
}

TEST(Date, SerialDaysRoundTrip)
{
    EXPECT_EQ(Date().toSerial(), 0);
    EXPECT_EQ(Date(1900, 3, 1).toSerial(), 59);
    for (long s = -693000; s <= 2958000; s += 997) {
        const Date d = Date::fromSerial(s);
        ASSERT_EQ(d.toSerial(), s);
        ASSERT_TRUE(Date::isValid(d.year(), d.month(), d.day()));
    }
    EXPECT_THROW(Date(9999, 12, 31).addDays(1), std::out_of_range);
}

TEST(Date, ParsesTheAcceptedForms)
{
    const Date want(2024, 3, 5);
    for (const char* text : {"2024-03-05", "20240305", "2024-3-5", "2024/03/05", "2024.03.05", " 2024-03-05 ",
                             "2024-03-05 10:11:12", "2024-03-05  10:11:12", "20240305101112"}) {
        SCOPED_TRACE(text);
        auto d = Date::parse(text);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(*d, want);
        EXPECT_EQ(Date::fromString(text), want);
    }
}

TEST(Date, RefusesInvalidText)
{
    for (const char* text : {"", "abc", "2024-02-30", "20240230", "2023-02-29", "2024-13-01", "2024-03/05", "24-03-05",
                             "2024-03-05x", "2024-03-05 25:00:00", "202403051", "2024-003-05", "2024--03-05",
                             "2024-03-05 junk"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Date::parse(text).has_value());
        EXPECT_EQ(Date::fromString(text), Date(1900, 1, 1));
    }
}

TEST(DateTime, ParsesAndRefuses)
{
    const DateTime want(Date(2024, 3, 5), Time(7, 8, 9));
    for (const char* text : {"2024-03-05 07:08:09", "2024-03-05  07:08:09", "20240305070809", "2024/03/05 7:08:09",
                             "2024-03-05T07:08:09"}) {
        SCOPED_TRACE(text);
        auto dt = DateTime::parse(text);
        ASSERT_TRUE(dt.has_value());
        EXPECT_EQ(*dt, want);
    }
    EXPECT_EQ(DateTime::parse("2024-03-05"), DateTime(Date(2024, 3, 5), Time()));
    for (const char* text : {"2024-03-05 07:61:00", "20240305246000", "2024-03-0507:08:09", "2024-02-30 00:00:00",
                             "2024-03-05 07:08:09 x", "2024030507080"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DateTime::parse(text).has_value());
    }
}

TEST(Time, ParsesAndRefuses)
{
    EXPECT_EQ(Time::parse("07:08:09"), Time(7, 8, 9));
    EXPECT_EQ(Time::parse("7:08"), Time(7, 8, 0));
    EXPECT_EQ(Time::parse("070809"), Time(7, 8, 9));
    EXPECT_EQ(Time::parse("12:00:00.25"), Time(12, 0, 0, 250000));
    for (const char* text : {"", "24:00:00", "12:60", "1:2:3", "12:00:60", "0708", "12:00:00.", "ab:cd"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Time::parse(text).has_value());
    }
    EXPECT_THROW(Time(24, 0, 0), std::invalid_argument);
}

TEST(DateTime, FormatsAndParsesBackThePatternsInUse)
{
    const DateTime dt(Date(2024, 3, 5), Time(7, 8, 9));
    struct Case {
        const char* pattern;
        const char* text;
        bool parsesBack; // whether DateTime::parse reads it back (date-only forms give midnight)
    } cases[] = {
        {"YYYY-MM-DD", "2024-03-05", true},
        {"YYYYMMDD", "20240305", true},
        {"yyyy-m-d", "2024-3-5", true},
        {"YYYY/MM/DD", "2024/03/05", true},
        {"YYYY年MM月DD日", "2024年03月05日", false},
        {"YYYYMM", "202403", false},
        {"YYYY-MM-DD  HH:MM:SS", "2024-03-05  07:08:09", true},
        {"YYYY-MM-DD HH:MM:SS", "2024-03-05 07:08:09", true},
        {"YYYYMMDDHHMMSS", "20240305070809", true},
        {"HH:MM:SS", "07:08:09", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(dt.format(c.pattern), c.text);
        if (c.parsesBack) {
            auto back = DateTime::parse(c.text);
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(back->date(), dt.date());
        }
    }
    EXPECT_EQ(DateTime::parse("2024-03-05  07:08:09")->format("YYYY-MM-DD  HH:MM:SS"), "2024-03-05  07:08:09");
    EXPECT_EQ(Date(2024, 11, 25).format("yyyy-m-d"), "2024-11-25");
    EXPECT_EQ(Time(23, 5, 0).format(), "23:05:00");
    EXPECT_EQ(Date(2024, 3, 5).format(), "2024-03-05");
}

TEST(DateTime, SecondsArithmeticCrossesDays)
{
    const DateTime lastSecond(Date(2024, 12, 31), Time(23, 59, 59));
    EXPECT_EQ(lastSecond.addSeconds(1), DateTime(Date(2025, 1, 1), Time(0, 0, 0)));
    const DateTime marchFirst(Date(2024, 3, 1), Time(0, 0, 0));
    EXPECT_EQ(marchFirst.addSeconds(-1), DateTime(Date(2024, 2, 29), Time(23, 59, 59)));
    EXPECT_EQ(marchFirst.addSeconds(-86400 * 2 - 1), DateTime(Date(2024, 2, 27), Time(23, 59, 59)));
    EXPECT_EQ(lastSecond.secondsUntil(lastSecond.addSeconds(3661)), 3661);
    EXPECT_EQ(marchFirst.secondsUntil(DateTime(Date(2024, 2, 29), Time(0, 0, 0))), -86400);
}

TEST(DateTime, NowAgreesWithToday)
{
    const Date before = Date::today();
    const DateTime now = DateTime::now();
    const Date after = Date::today();
    EXPECT_TRUE(now.date() == before || now.date() == after);
}
