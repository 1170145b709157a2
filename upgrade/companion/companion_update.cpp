#include "upgrade/companion/companion_update.h"

#include "runtime/datetime.h"
#include "runtime/text.h"
#include "services/nvo_profile.h"
#include "upgrade/companion/companion_internet.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace companion {

w_update::w_update() : random_(std::random_device{}())
{
    today = [] {
        const std::time_t t = std::time(nullptr);
        std::tm tm{};
        ::localtime_r(&t, &tm);
        char buf[9];
        std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
        return std::string(buf);
    };
    draw = [this] { return std::uniform_int_distribution<int>(1, 10)(random_); };
    wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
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

    // Every file of the working folder goes; folders in it stay.
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(internet.workPath(), ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory(ec))
            files.push_back(it->path());
    if (!files.empty())
        wait(kPauseMs);
    for (const fs::path& f : files)
        fs::remove(f, ec);
    profile.of_tolvmern_write_auto(now);
    return true;
}

} // namespace companion
