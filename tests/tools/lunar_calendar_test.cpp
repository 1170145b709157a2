// The lunar calendar of the calendar tool: its tables against their generator
// and against a second lunar library, and the codes and texts of known days.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/calendar/lunar_calendar.h"

namespace {

using calendar::LunarDateCode;
using rt::Date;

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs a command and gives what it wrote; empty on failure.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    return ::pclose(pipe) == 0 ? out : std::string();
}

bool HavePython(const char* module) {
    return std::system(("/usr/bin/python3 -c 'import " + std::string(module) + "' >/dev/null 2>&1").c_str()) == 0;
}

TEST(LunarTables, TellingRecordsAndTermBytes) {
    struct Record {
        int year;
        std::uint8_t bytes[4];
    };
    const Record records[] = {
        {1901, {0x0B, 0x52, 0xBA, 0x00}}, {1903, {0x83, 0xA9, 0x37, 0x05}}, {2001, {0x87, 0x6A, 0x57, 0x04}},
        {2024, {0x14, 0x52, 0xDA, 0x00}}, {2033, {0x81, 0xA5, 0x75, 0x0B}}, {2034, {0x0B, 0x52, 0xB6, 0x00}},
        {2050, {0x88, 0x2A, 0xD8, 0x03}},
    };
    const auto& table = calendar::LunarYearTable();
    for (const Record& r : records)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(table[(r.year - 1901) * 4 + i], r.bytes[i]) << r.year << " byte " << i;

    struct Term {
        int year, month;
        std::uint8_t byte;
    };
    const Term terms[] = {{1901, 1, 0x96}, {1901, 2, 0xB4}, {2024, 1, 0x95}, {2024, 12, 0x96}, {2050, 12, 0x87}};
    for (const Term& t : terms)
        EXPECT_EQ(calendar::SolarTermTable()[(t.year - 1901) * 12 + t.month - 1], t.byte) << t.year << "-" << t.month;
}

TEST(LunarTables, MatchTheirGenerator) {
    const char* source = std::getenv("FI_SOURCE_DIR");
    if (source == nullptr || !std::filesystem::exists("/usr/lib/x86_64-linux-gnu/liblunar-date-3.0.so.1") ||
        std::system("/usr/bin/python3 -c pass >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 or liblunar-date is not installed";
    const std::filesystem::path src(source);
    const std::string made = Output("/usr/bin/python3 '" + (src / "scripts/gen_lunar_tables.py").string() + "'");
    ASSERT_FALSE(made.empty()) << "the generator failed";
    EXPECT_TRUE(made == Slurp(src / "tools/calendar/lunar_tables.inc"));
}

TEST(LunarCalendar, CodesAndTextsOfKnownDays) {
    struct Case {
        Date date;
        int code;
        const char* month;
        const char* day;
        const char* year;
        const char* term;
    };
    const Case cases[] = {
        {Date(1901, 1, 1), 1111, "冬月", "十一", "庚子【鼠】年", ""},
        {Date(1901, 1, 6), 1116, "冬月", "十六", "庚子【鼠】年", "小寒"},
        {Date(1901, 2, 19), 101, "正月", "初一", "辛丑【牛】年", "雨水"},
        {Date(1903, 1, 1), 1203, "腊月", "初叁", "壬寅【虎】年", ""},
        {Date(2000, 2, 5), 101, "正月", "初一", "庚辰【龙】年", ""},
        {Date(2008, 2, 7), 101, "正月", "初一", "戊子【鼠】年", ""},
        {Date(2020, 1, 25), 101, "正月", "初一", "庚子【鼠】年", ""},
        {Date(2020, 1, 24), 1230, "腊月", "三十", "己亥【猪】年", ""},
        {Date(2020, 5, 23), -401, "闰四", "初一", "庚子【鼠】年", ""},
        {Date(2001, 10, 1), 815, "八月", "十五", "辛巳【蛇】年", ""},
        {Date(2024, 2, 4), 1225, "腊月", "廿五", "癸卯【兔】年", "立春"},
        {Date(2024, 2, 9), 1230, "腊月", "三十", "癸卯【兔】年", ""},
        {Date(2024, 2, 10), 101, "正月", "初一", "甲辰【龙】年", ""},
        {Date(2024, 5, 23), 416, "四月", "十六", "甲辰【龙】年", ""},
        {Date(2033, 1, 31), 101, "正月", "初一", "癸丑【牛】年", ""},
        {Date(2033, 12, 22), -1101, "闰冬", "初一", "癸丑【牛】年", ""},
        {Date(2033, 12, 31), -1110, "闰冬", "初十", "癸丑【牛】年", ""},
        {Date(2034, 1, 1), -1111, "闰冬", "十一", "癸丑【牛】年", ""},
        {Date(2034, 1, 19), -1129, "闰冬", "廿九", "癸丑【牛】年", ""},
        {Date(2034, 1, 20), 1201, "腊月", "初一", "癸丑【牛】年", "大寒"},
        {Date(2050, 12, 22), 1109, "冬月", "初九", "庚午【马】年", "冬至"},
        {Date(2050, 12, 31), 1118, "冬月", "十八", "庚午【马】年", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString());
        EXPECT_EQ(LunarDateCode(c.date), c.code);
        EXPECT_EQ(calendar::LunarMonthText(c.date), c.month);
        EXPECT_EQ(calendar::LunarDayText(c.date), c.day);
        EXPECT_EQ(calendar::LunarYearText(c.date), c.year);
        EXPECT_EQ(calendar::SolarTermText(c.date), c.term);
    }
}

TEST(LunarCalendar, NothingOutsideItsYears) {
    for (const Date& d : {Date(1900, 1, 1), Date(1900, 12, 31), Date(2051, 1, 1), Date(1, 1, 1), Date(9999, 12, 31)}) {
        SCOPED_TRACE(d.toString());
        EXPECT_EQ(LunarDateCode(d), 0);
        EXPECT_EQ(calendar::LunarMonthText(d), "");
        EXPECT_EQ(calendar::LunarDayText(d), "");
        EXPECT_EQ(calendar::LunarYearText(d), "");
        EXPECT_EQ(calendar::SolarTermText(d), "");
    }
}

// Every month has exactly its two terms, the first before the 15th.
TEST(LunarCalendar, TwoTermsInEveryMonth) {
    for (int y = 1901; y <= 2050; ++y)
        for (int m = 1; m <= 12; ++m) {
            int found = 0;
            for (Date d(y, m, 1); d.month() == m; d = d.addDays(1))
                if (!calendar::SolarTermText(d).empty()) ++found;
            ASSERT_EQ(found, 2) << y << "-" << m;
        }
}

// Lunar festivals that fall on a solar term lose their mark to the term.
TEST(LunarCalendar, FortyFiveFestivalsFallOnATerm) {
    int count = 0;
    for (Date d(1901, 1, 1); d.year() <= 2050; d = d.addDays(1)) {
        const std::string day = calendar::LunarDayText(d);
        const std::string month = calendar::LunarMonthText(d);
        const std::string text = day == "初一" ? month : day;
        const bool festival = text == "正月" || (text == "初八" && month == "腊月") ||
                              (text == "十五" && (month == "正月" || month == "八月")) ||
                              (text == "初九" && month == "九月");
        if (festival && !calendar::SolarTermText(d).empty()) ++count;
    }
    EXPECT_EQ(count, 45);
}

// python3-lunardate, which the tables were not made from, as a black box.
TEST(LunarCalendar, AgreesWithAnotherLunarLibrary) {
    const char* source = std::getenv("FI_SOURCE_DIR");
    if (source == nullptr || !HavePython("lunardate")) GTEST_SKIP() << "python3-lunardate is not installed";
    const std::string lines =
        Output("/usr/bin/python3 '" + (std::filesystem::path(source) / "tests/tools/lunar_reference.py").string() + "'");
    ASSERT_FALSE(lines.empty());
    std::istringstream in(lines);
    int checked = 0;
    int librariesDisagree = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        int y = 0, m = 0, d = 0, lm = 0, ld = 0, leap = 0;
        std::string other;
        ASSERT_TRUE(f >> y >> m >> d >> lm >> ld >> leap >> other) << line;
        const int want = leap ? -(lm * 100 + ld) : lm * 100 + ld;
        const int got = LunarDateCode(Date(y, m, d));
        ++checked;
        if (got == want) continue;
        const std::string wantText = std::to_string(lm) + "," + std::to_string(ld) + "," + std::to_string(leap);
        if (other != "-" && other != wantText) {
            ++librariesDisagree;
            std::printf("the lunar libraries disagree on %d-%02d-%02d: lunardate %s, liblunar-date %s\n", y, m, d,
                        wantText.c_str(), other.c_str());
            continue;
        }
        ADD_FAILURE() << y << "-" << m << "-" << d << ": code " << got << ", lunardate " << want;
    }
    EXPECT_GT(checked, 6000);
    std::printf("%d days compared, %d where the two libraries disagree\n", checked, librariesDisagree);
}

}  // namespace
