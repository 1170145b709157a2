#pragma once
// The upgrade program's daily check (its hidden window w_update): at most
// once a day, by [TOLVMERN] Upgrade, it lists the module descriptions of the
// installed style, runs the upgrade, empties the working folder after a
// pause and records the day.
#include "upgrade/uo_internet.h"

#include <functional>
#include <string>

namespace upgrade {

class w_update {
public:
    w_update();

    // The whole check; answers whether the upgrade ran.
    bool ue_open();
    // Closes the notice if it is open (the window's close).
    std::function<void()> closePopup;

    // Seams: today as "YYYYMMDD", every pause (nominal ms).
    std::function<std::string()> today;
    std::function<void(int)> wait;

    uo_internet ole_internet;

    static constexpr int kPauseMs = 5000;
};

} // namespace upgrade
