#pragma once
// The companion's fetch step: at most once a day (by [TOLVMERN] Auto), and
// with an upgrade server already configured only on one start in ten, it
// fetches the server list, empties the working folder after a pause and
// records the day.
#include <functional>
#include <random>
#include <string>

namespace companion {

class w_update {
public:
    w_update();

    // The work step; answers whether the fetch ran.
    bool ue_open();

    // Seams: today as "YYYYMMDD", the draw from 1 to 10, every pause (ms).
    std::function<std::string()> today;
    std::function<int()> draw;
    std::function<void(int)> wait;

    static constexpr int kLuckyDraw = 8;
    static constexpr int kPauseMs = 5000;

private:
    std::mt19937 random_;
};

} // namespace companion
