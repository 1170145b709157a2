#include "frame/frame_globals.h"

std::string gs_yhlx;
std::string gs_type;
std::string gs_appversion;
std::string gs_appdate;
std::string gs_apptitle;
std::string gs_backuppath_bm;
std::string gs_login_credential;

std::unique_ptr<rt::DataStore> gds_navigation_a;
std::unique_ptr<rt::DataStore> gds_navigation_h;
std::unique_ptr<rt::DataStore> gds_navigation_k;
std::unique_ptr<rt::DataStore> gds_navigation_n;

namespace frm {

std::unique_ptr<nvo_skpcmd> gnvo_skpcmd;

void createDeviceSession()
{
    if (!gnvo_skpcmd) gnvo_skpcmd = std::make_unique<nvo_skpcmd>();
    gnvo_skpcmd->of_initial_datastore();
}

void dropDeviceSession() { gnvo_skpcmd.reset(); }

bool openForAdministratorOnly(rt::Window& w)
{
    if (gs_yhlx != "1") {
        w.post("close", [&w] { rt::close(w); });
        return true;
    }
    w.postUeOpen();
    return false;
}

} // namespace frm
