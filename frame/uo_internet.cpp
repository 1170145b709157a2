#include "frame/uo_internet.h"

#include "runtime/gui/application.h"
#include "runtime/text.h"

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
    nvo_profile::UpgradeConnection c = invo_profile.of_upgrade_read_connection();
    is_uploadhost = c.uploadhost;
    is_uploadport = c.uploadport;
    is_uploadtype = c.uploadtype;
    is_proxytype = c.proxytype;
    is_proxyhost = c.proxyhost;
    is_proxyport = c.proxyport;
    is_username = c.username;
    // A stored password that does not open is no empty password: the check
    // refuses it where a password is needed.
    passwordFailure_.clear();
    is_userpasswd = std::move(c.userpasswd);
    is_tips = c.tips;
    is_timeoutsec = invo_profile.of_upgrade_read_timeoutsec();
    is_urlobj = "/" + is_webpos;
    is_autoupload = std::string();
    ii_timeoutsec = rt::leadingInt(is_timeoutsec).value_or(0);
    return true;
}

} // namespace frm
