#pragma once
// Rates, fee lines and the totals, tax and words they give: one table for
// every window that calculates an invoice's amounts from its fee lines.
#include <optional>
#include <string>
#include <vector>

namespace fitest {

struct FeeLine {
    std::optional<std::string> sfhs;
    std::optional<std::string> sjje;
};

struct AmountCase {
    const char* what;
    double slv;
    std::vector<FeeLine> lines;
    const char *hjje, *se, *jshj;   // sizes; a window stores them with its sign
    const char* words;
};

inline const std::vector<AmountCase>& amountCases()
{
    static const std::vector<AmountCase> cases = {
        {"empty list", 11, {}, "0", "0", "0", "零元整"},
        {"tax included", 11, {{"1", "100.00"}}, "90.09", "9.91", "100.00", "壹佰元整"},
        {"tax excluded", 3, {{"0", "100.00"}}, "100.00", "3.00", "103.00", "壹佰零叁元整"},
        {"both kinds", 3, {{"1", "100.00"}, {"0", "100.00"}}, "197.09", "5.91", "203.00", "贰佰零叁元整"},
        {"worked example", 3, {{"1", "100.00"}, {"0", "50.00"}}, "147.09", "4.41", "151.50", "壹佰伍拾壹元伍角"},
        {"rounding tie", 1, {{"0", "0.50"}}, "0.50", "0.01", "0.51", "伍角壹分"},
        {"half a cent of tax goes up", 5, {{"0", "0.10"}}, "0.10", "0.01", "0.11", "壹角壹分"},
        {"rate 0", 0, {{"1", "12.34"}, {"0", "0.66"}}, "13.00", "0", "13.00", "壹拾叁元整"},
        {"rate 17", 17, {{"1", "117.00"}, {"1", "0.01"}}, "100.01", "17.00", "117.01", "壹佰壹拾柒元零壹分"},
        {"negative and empty lines", 6, {{"1", "-106.00"}, {std::nullopt, std::nullopt}}, "100.00", "6.00", "106.00",
         "壹佰零陆元整"},
    };
    return cases;
}

} // namespace fitest
