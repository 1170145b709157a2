#pragma once
// The frame program's globals. The database version text
// `gs_database_version` is the program-wide one of services/module_globals.h.
#include "device/nvo_skpcmd.h"
#include "runtime/datastore.h"
#include "runtime/gui/window.h"
#include "services/module_globals.h"

#include <memory>
#include <string>

extern std::string gs_yhlx;             // "1" administrator, "2" clerk
extern std::string gs_type;             // style: "0" iniA, "1" iniB
extern std::string gs_appversion;       // from the frame's own description
extern std::string gs_appdate;
extern std::string gs_apptitle;         // the frame's title
extern std::string gs_backuppath_bm;    // key of the frame's row in tn000021

// What the login verified the user against (the stored hash, never the
// password); the lock window checks a typed password against it.
extern std::string gs_login_credential;

// The navigation stores, one per workspace letter; made by the splash and
// kept until the program ends.
extern std::unique_ptr<rt::DataStore> gds_navigation_a;
extern std::unique_ptr<rt::DataStore> gds_navigation_h;
extern std::unique_ptr<rt::DataStore> gds_navigation_k;
extern std::unique_ptr<rt::DataStore> gds_navigation_n;

namespace frm {

// The frame's device session with its PIN cache (in memory for the run
// only); made by the start before the splash, dropped (its PINs wiped) when
// the program ends.
extern std::unique_ptr<nvo_skpcmd> gnvo_skpcmd;
void createDeviceSession();
void dropDeviceSession();

// Opening of a window that only an administrator may use: for anyone else it
// closes itself (queued, so its own opening has finished first) and true is
// returned; otherwise its ue_open is queued as usual.
bool openForAdministratorOnly(rt::Window& w);

// The values the frame program fixes at its start.
inline constexpr const char* kAppTitle = "货物运输业增值税专用发票税控系统";
inline constexpr const char* kBackupPathKey = "tolvmern";

} // namespace frm
