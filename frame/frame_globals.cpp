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
