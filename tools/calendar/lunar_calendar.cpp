#include "tools/calendar/lunar_calendar.h"

#include <cstdlib>
#include <string_view>

namespace calendar {
namespace {

#include "tools/calendar/lunar_tables.inc"

constexpr std::array<std::string_view, 12> kMonthNames = {"正", "二", "叁", "四", "五", "六",
                                                          "七", "八", "九", "十", "冬", "腊"};
constexpr std::array<std::string_view, 30> kDayNames = {"初一", "初二", "初叁", "初四", "初五", "初六", "初七", "初八",
                                                        "初九", "初十", "十一", "十二", "十三", "十四", "十五", "十六",
                                                        "十七", "十八", "十九", "二十", "廿一", "廿二", "廿叁", "廿四",
                                                        "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
constexpr std::array<std::string_view, 24> kTermNames = {
    "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至",
    "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};
constexpr std::array<std::string_view, 10> kStems = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr std::array<std::string_view, 12> kBranches = {"子", "丑", "寅", "卯", "辰", "巳",
                                                        "午", "未", "申", "酉", "戌", "亥"};
constexpr std::array<std::string_view, 12> kAnimals = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                                       "马", "羊", "猴", "鸡", "狗", "猪"};

int CodeInRange(int year, int month, int day)
{
    const std::uint8_t* rec = &kLunarYearTable[static_cast<std::size_t>(year - kFirstLunarYear) * 4];
    const unsigned bits = (unsigned(rec[1]) << 8) | rec[2];
    std::array<int, 16> length{};
    std::array<int, 16> number{};
    for (int k = 0; k < 16; ++k) length[k] = (bits & (1u << (15 - k))) ? 30 : 29;
    number[0] = (rec[0] & 0x80) ? 12 : 11;
    for (int k = 0; k < 15; ++k) {
        const int n = number[k];
        if (n == rec[3]) {
            number[k + 1] = -n;
        } else {
            const int next = std::abs(n) + 1;
            number[k + 1] = next > 12 ? 1 : next;
        }
    }
    const int s = static_cast<int>(rt::Date(year, 1, 1).daysUntil(rt::Date(year, month, day)));
    const int d0 = rec[0] & 0x7F;
    int lunarMonth = 0;
    int lunarDay = 0;
    if (s <= length[0] - d0) {
        lunarMonth = number[0];
        lunarDay = d0 + s;
        // A leap month that began the year before runs on under its plain number.
        if (year > kFirstLunarYear && CodeInRange(year - 1, 12, 31) < 0) lunarMonth = -lunarMonth;
    } else {
        int c = length[0] - d0;
        int i = 1;
        while (s > c + length[i]) {
            c += length[i];
            ++i;
        }
        lunarMonth = number[i];
        lunarDay = s - c;
    }
    return lunarMonth > 0 ? lunarMonth * 100 + lunarDay : lunarMonth * 100 - lunarDay;
}

} // namespace

const std::array<std::uint8_t, 600>& LunarYearTable() { return kLunarYearTable; }
const std::array<std::uint8_t, 1800>& SolarTermTable() { return kSolarTermTable; }

bool HasLunarData(const rt::Date& date) { return date.year() >= kFirstLunarYear && date.year() <= kLastLunarYear; }

int LunarDateCode(const rt::Date& date)
{
    if (!HasLunarData(date)) return 0;
    return CodeInRange(date.year(), date.month(), date.day());
}

std::string LunarMonthText(const rt::Date& date)
{
    const int n = LunarDateCode(date) / 100;
    if (n == 0) return {};
    if (n < 0) return "闰" + std::string(kMonthNames[static_cast<std::size_t>(-n - 1)]);
    return std::string(kMonthNames[static_cast<std::size_t>(n - 1)]) + "月";
}

std::string LunarDayText(const rt::Date& date)
{
    const int day = std::abs(LunarDateCode(date)) % 100;
    if (day == 0) return {};
    return std::string(kDayNames[static_cast<std::size_t>(day - 1)]);
}

std::string LunarYearText(const rt::Date& date)
{
    if (!HasLunarData(date)) return {};
    int y = date.year();
    const int month = std::abs(LunarDateCode(date)) / 100;
    if (date.month() <= 2 && (month == 11 || month == 12)) --y;
    const auto stem = static_cast<std::size_t>((y - 4) % 10);
    const auto branch = static_cast<std::size_t>((y - 4) % 12);
    return std::string(kStems[stem]) + std::string(kBranches[branch]) + "【" + std::string(kAnimals[branch]) + "】年";
}

std::string SolarTermText(const rt::Date& date)
{
    if (!HasLunarData(date)) return {};
    const std::uint8_t b =
        kSolarTermTable[static_cast<std::size_t>((date.year() - kFirstLunarYear) * 12 + date.month() - 1)];
    const int first = 15 - (b >> 4);
    const int second = 15 + (b & 0x0F);
    const int day = date.day();
    if (day != (day < 15 ? first : second)) return {};
    return std::string(kTermNames[static_cast<std::size_t>(2 * date.month() - (day <= 15 ? 2 : 1))]);
}

} // namespace calendar
