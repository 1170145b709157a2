#include "upgrade/nvo_common.h"

#include <algorithm>

std::string nvo_common::of_itoz(std::uint32_t n) const
{
    std::string text;
    for (int i = 0; i < 8; ++i) {
        const unsigned v = n % 16;
        text.insert(text.begin(), char(v <= 9 ? '0' + v : 'A' + v - 10));
        n /= 16;
    }
    return text;
}

std::string nvo_common::of_changejz(std::int32_t ll_decimal, int ai_how) const
{
    // Base-2 digits, least significant first.
    std::string t;
    for (std::int32_t d = ll_decimal; d > 0; d /= 2)
        t += char('0' + d % 2);
    if (ai_how == 2)
        return std::string(t.rbegin(), t.rend());
    int group;
    if (ai_how == 8)
        group = 3;
    else if (ai_how == 16)
        group = 4;
    else
        return {};
    std::string result;
    const std::size_t n = (t.size() + group - 1) / group;
    for (std::size_t i = n; i >= 1; --i) {
        const std::size_t start = (i - 1) * group;
        int value = 0;
        for (std::size_t j = 0; j < std::size_t(group) && start + j < t.size(); ++j)
            value += (t[start + j] - '0') << j;
        result += char(value <= 9 ? '0' + value : 'A' + value - 10);
    }
    return result;
}
