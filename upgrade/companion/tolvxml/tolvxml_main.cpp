// tolvxml CODE: fetches the upgrade server list once a day and records the
// server for the tax-authority code CODE. Silent; one instance at a time.
#include "runtime/gui/application.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/installation.h"
#include "runtime/single_instance.h"
#include "upgrade/companion/companion_internet.h"
#include "upgrade/companion/companion_update.h"
#include "upgrade/gui/w_systemerror.h"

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
    rt::Application app(argc, argv);
    rt::installQtTranslations();
    upgrade::w_systemerror::install();
    // A fault of the work step ends there: the folder is not emptied and the
    // day not recorded.
    rt::runGuarded("w_update", "w_update", "ue_open", [] {
        companion::w_update window;
        window.ue_open();
    });
    return 0;
}
