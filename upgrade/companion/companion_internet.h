#pragma once
// The companion program's transfer object: fetches the upgrade server list
// from the default upgrade host and records the server that fits the
// tax-authority code as the upgrade server ([UPGRADE] UploadHost, UploadPort,
// UploadType of "ini/config.ini").
//
// The host holding the list and its port are installation settings ([UPGRADE]
// ListHost, ListPort; the port 443, or 80 where plain HTTP is allowed). The list comes over HTTPS with
// the server verified, plain HTTP only when [UPGRADE] AllowPlainHttp is 1. A
// host is recorded only when it is a host name or address, a port only from
// 1 to 65535; otherwise nothing is written.
// Of the classes of this name it is the companion program's: it fetches the
// server list only, where upgrade::uo_internet fetches and installs packages.
#include "services/nvo_profile.h"
#include "upgrade/control_host.h"
#include "upgrade/nvo_common.h"

#include <optional>
#include <string>
#include <vector>

namespace companion {

extern std::string gs_swjgdm;

class uo_internet : public upgrade::ControlHost {
public:
    uo_internet();

    bool of_read_config_program();
    bool of_checkparameter(bool ab_tip);
    bool of_read_xml_downloadconfig(const std::string& as_filename, bool ab_tip);
    void of_write_xml_ini(const std::optional<std::string>& as_url, const std::optional<std::string>& as_port);
    int of_upgrade_program(bool ab_tip);
    int of_internet_upgrade_program() { return of_upgrade_program(false); }

    std::string listUrl() const;
    std::string workPath(const std::string& name = {}) const;
    static bool validHost(const std::string& host);
    static bool validPort(const std::string& port);

    std::string is_uploadhost, is_uploadport, is_uploadtype, is_uploadwebpos, is_uploadwebfile;
    std::string is_pathname = "upgradexml";
    std::string is_downloadzip = "upgrade.zip";
    std::string is_downloadupdate = "url.xml";
    std::optional<std::string> is_ini_url, is_ini_port;
    std::vector<std::optional<std::string>> is_code, is_url, is_port;
    int ii_total = 0;

    nvo_common iuo_common;
    nvo_profile invo_profile;
};

} // namespace companion
