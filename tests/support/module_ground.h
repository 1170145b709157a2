#pragma once
// The ground the module program's windows stand on in tests: an installation
// laid out inside the simulated disks' folder, the module's start settings
// and globals as a freight-invoice module starts with them, and the disk's
// PIN cached in the session so no PIN window opens.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/module_globals.h"
#include "invoice/module_settings.h"
#include "runtime/gui/application.h"
#include "runtime/installation.h"
#include "sim/disk/setup.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace fitest {

inline std::filesystem::path layModuleGround(const simdisk::TempSimDisk& disks, const std::string& disk)
{
    namespace fs = std::filesystem;
    rt::ensureApplication();
    disks.useForThisProcess();
    const fs::path install = fs::path(disks.root()) / "install";
    for (const char* d : {"database", "ini", "image", "report"}) fs::create_directories(install / d);
    std::ofstream(install / "database" / "tolvmern.mdb").close();
    rt::setInstallDir(install.string());

    fiinvoice::applyModuleSettings(fiinvoice::defaultModuleSettings());
    gs_skpbh = disk;
    gi_swyy = 1;
    gi_fpbm = 9;
    gs_yhmc = "开票员";
    gs_kplx = "0";
    gs_fpmc = "货物运输业增值税专用发票";
    gs_linkchar = "－";
    gs_xmlx_qtxm1 = "01";
    gi_num_qtxm1 = 3;

    nvo_skpcmd_inherit& session = gnvo_skpcmd();
    session.setPinPrompt([](str_opendisk& r, const std::string&) { r.value = -1; });
    session.of_initial_datastore();
    session.of_insert_row(disk, 0, 1, "88888888");
    return install;
}

} // namespace fitest
