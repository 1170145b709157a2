#include "upgrade/companion/companion_update.h"

#include "runtime/datetime.h"
#include "runtime/text.h"
#include "services/nvo_profile.h"
#include "upgrade/clock.h"
#include "upgrade/upgrade_globals.h"
#include "upgrade/companion/companion_internet.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace companion {

w_update::w_update() : random_(std::random_device{}())
{
    today = upgrade::todayText;
    draw = [this] { return std::uniform_int_distribution<int>(1, 10)(random_); };
    wait = upgrade::pause;
}

bool w_update::ue_open()
{
    nvo_profile profile;
    const std::string now = today();
    if (rt::trim(profile.of_tolvmern_read_auto()) == now)
        return false;
    if (!rt::trim(profile.of_upgrade_read_uploadhost()).empty() && draw() != kLuckyDraw)
        return false;
    uo_internet internet;
    internet.of_internet_upgrade_program();

    upgrade::emptyWorkFolder(internet.workPath(), wait, kPauseMs);
    profile.of_tolvmern_write_auto(now);
    return true;
}

} // namespace companion
