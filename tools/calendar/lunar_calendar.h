#pragma once
// The Chinese lunisolar calendar of the Gregorian years 1901 to 2050, read
// from two tables: one 4-byte record per year (the 16 lunar months from the
// one that holds 1 January) and one byte per month for its two solar terms.
// Outside those years there is no lunar date: codes are 0 and texts empty.
#include <array>
#include <cstdint>
#include <string>

#include "runtime/datetime.h"

namespace calendar {

constexpr int kFirstLunarYear = 1901;
constexpr int kLastLunarYear = 2050;

const std::array<std::uint8_t, 600>& LunarYearTable();
const std::array<std::uint8_t, 1800>& SolarTermTable();

bool HasLunarData(const rt::Date& date);

// month * 100 + day; negative for a day of a leap month (the leap month
// following month 4 gives -401 on its first day); 0 outside 1901 to 2050.
int LunarDateCode(const rt::Date& date);

// "冬月" for an ordinary month, "闰四" (no "月") for a leap month.
std::string LunarMonthText(const rt::Date& date);
// "初一" to "三十".
std::string LunarDayText(const rt::Date& date);
// Stem, branch and animal of the lunar year, as "甲辰【龙】年"; the 11th and
// 12th months in January and February still belong to the year before.
std::string LunarYearText(const rt::Date& date);
// The name of the solar term falling on the date, else empty.
std::string SolarTermText(const rt::Date& date);

} // namespace calendar
