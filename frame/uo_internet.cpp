#include "frame/uo_internet.h"

#include "runtime/gui/application.h"

#include <filesystem>

namespace frm {

::uo_internet::Manner uo_internet::upgradeManner()
{
    Manner m;
    m.serverName = "升级服务器";
    m.settingsWindow = false;
    m.proxyWaitWindow = false;
    return m;
}

namespace {

std::unique_ptr<w_system_wait> makeWait()
{
    rt::ensureApplication();
    return std::make_unique<w_system_wait>();
}

} // namespace

uo_internet::uo_internet(bool readtimeout)
    : ::uo_internet(readtimeout, upgradeManner(), ".\\download", "upgradefile"),
      wait_(makeWait())
{
    manner_.waitWindow = wait_.get();
    std::error_code ec;
    std::filesystem::create_directories(exchangeFolder(), ec);
    ib_initial = of_read_config_program(false);
}

uo_internet::~uo_internet() = default;

bool uo_internet::of_read_config_program(bool)
{
    is_uploadhost = invo_profile.of_upgrade_read_uploadhost();
    is_uploadport = invo_profile.of_upgrade_read_uploadport();
    is_uploadtype = invo_profile.of_upgrade_read_uploadtype();
    is_proxytype = invo_profile.of_upgrade_read_proxytype();
    is_proxyhost = invo_profile.of_upgrade_read_proxyhost();
    is_proxyport = invo_profile.of_upgrade_read_proxyport();
    is_username = invo_profile.of_upgrade_read_username();
    // A stored password that does not open is no empty password: the check
    // refuses it where a password is needed.
    std::string password, why;
    passwordFailure_.clear();
    if (invo_profile.of_upgrade_read_userpasswd(password, why))
        is_userpasswd = std::move(password);
    else
        is_userpasswd.reset();
    is_tips = invo_profile.of_upgrade_read_tips();
    is_timeoutsec = invo_profile.of_upgrade_read_timeoutsec();
    is_urlobj = "/" + is_webpos;
    is_autoupload = std::string();
    try {
        ii_timeoutsec = std::stoi(is_timeoutsec);
    } catch (const std::exception&) {
        ii_timeoutsec = 0;
    }
    return true;
}

} // namespace frm
