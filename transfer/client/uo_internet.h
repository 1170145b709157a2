#pragma once
// uo_internet: the module's transfer client. A window that talks to the tax
// authority holds one (ole_inet); it carries the transfer settings of the
// invoice type, the names of the exchange files, the transfer context of the
// window and its service members. The window sets the context once it has
// read the enterprise data from the device (of_initial_value); the business
// transactions refuse to run before that.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_profile.h"

#include <string>

class uo_internet {
public:
    uo_internet();
    virtual ~uo_internet();
    uo_internet(const uo_internet&) = delete;
    uo_internet& operator=(const uo_internet&) = delete;

    // Which receive time-out the proxy set-up gives the control: the
    // configured one but at least il_readtimeout (true), or il_deftimeout.
    // The only member a hosting window sets, when it places the object.
    bool readtimeout = true;
    bool ib_upload_ssl = true;   // requests travel in the web-service envelope

    std::string is_uploadhost;
    std::string is_uploadport;
    std::string is_uploadtype;
    std::string is_urlobj;
    std::string is_proxytype;
    std::string is_proxyhost;
    std::string is_proxyport;
    std::string is_username;
    std::string is_userpasswd;
    std::string is_autoupload;
    int ii_timeoutsec = 0;
    std::string is_timeoutsec;
    long il_readtimeout = 600;
    long il_deftimeout = 1;
    std::string is_pathname = ".\\uploadfile";
    std::string is_uploadxml = "upload.xml";
    std::string is_uploadzip = "upload.zip";
    std::string is_downloadxml = "download.xml";
    std::string is_downloadzip = "download.zip";

    nvo_auxifunc invo_auxifunc;
    nvo_instance<nvo_fpmx2skp_ancestor> invo_fpmx2skp;
    nvo_skpcmd_inherit invo_skpcmd;
    nvo_profile invo_profile;

    std::string is_webpos = "SkpDo";

    // The transfer context of the hosting window.
    int ii_swyy = 0;
    int ii_fpbm = 0;
    std::string is_skpbh;
    std::string is_cspbh;
    std::string is_dkdwmc;
    std::string is_dkdwdm;
    std::string is_swjgmc;
    std::string is_swjgdm;
    bool ib_initial = false;

    // Sets the transfer context and marks the client as set up. Always true.
    bool of_initial_value(int ai_swyy, int ai_fpbm, const std::string& as_skpbh, const std::string& as_cspbh,
                          const std::string& as_dkdwmc, const std::string& as_dkdwdm, const std::string& as_swjgmc,
                          const std::string& as_swjgdm);
};
