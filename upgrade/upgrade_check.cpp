#include "upgrade/upgrade_check.h"

#include "runtime/text.h"
#include "upgrade/clock.h"
#include "upgrade/upgrade_globals.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace upgrade {

w_update::w_update() : today(todayText), wait(pause) {}

bool w_update::ue_open()
{
    nvo_profile& profile = ole_internet.invo_profile;
    if (rt::trim(profile.of_tolvmern_read_upgrade()) == today())
        return false;
    // Read again: when another run recorded the day meanwhile (or the day
    // turned to the recorded one), the pass is not made twice, but the
    // working folder is still emptied and the day recorded.
    const std::string now = today();
    if (rt::trim(profile.of_tolvmern_read_upgrade()) != now) {
        const std::string style = rt::trim(profile.of_tolvmern_read_style()) == "0" ? "0" : "1";
        listModuleDescriptions(style);
        ole_internet.of_internet_upgrade_program();
    }

    emptyWorkFolder(ole_internet.workPath(), wait, kPauseMs);
    profile.of_tolvmern_write_upgrade(now);
    return true;
}

} // namespace upgrade
