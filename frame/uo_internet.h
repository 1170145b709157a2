#pragma once
// The frame's transfer object: the transfer client without envelope, for the
// upgrade server. Its settings come from the UPGRADE section of
// ini/config.ini, its check names the upgrade server (升级服务器) and opens no
// settings window, the proxy set-up shows the hourglass only, and the
// control wrappers show the frame's wait window. Downloads go to download/,
// exchanges to the URL path "/upgradefile".
// Of the classes of this name it is the frame program's: only the upgrade-server
// settings window uses it, to test the connection.
//
// The proxy password is kept sealed in config.ini; one that does not open
// fails the check with "用户密码错误！" where a password is needed.
#include "frame/w_system_wait.h"
#include "transfer/client/uo_internet.h"

#include <memory>

namespace frm {

class uo_internet : public ::uo_internet {
public:
    explicit uo_internet(bool readtimeout = true);
    ~uo_internet() override;

    // Fills the settings from config.ini; always true, nothing is checked here.
    bool of_read_config_program(bool ab_tip) override;

    std::string is_tips;   // key Tips

private:
    static Manner upgradeManner();
    std::unique_ptr<w_system_wait> wait_;
};

} // namespace frm
