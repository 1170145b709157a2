// tolvxml CODE: fetches the upgrade server list once a day and records the
// server for the tax-authority code CODE. Silent; one instance at a time.
#include "runtime/installation.h"
#include "runtime/single_instance.h"
#include "upgrade/companion/companion_internet.h"
#include "upgrade/companion/companion_update.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    companion::gs_swjgdm = argc > 1 ? argv[1] : "";
    if (companion::gs_swjgdm.empty())
        return 0;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(rt::installDir()) / "ini", ec);
    const rt::SingleInstance guard(rt::installDir() + "/ini/tolvxml.lock");
    if (!guard.first())
        return 0;
    try {
        companion::w_update window;
        window.ue_open();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvxml: %s\n", e.what());
        return 1;
    }
    return 0;
}
