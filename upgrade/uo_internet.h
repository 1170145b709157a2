#pragma once
// uo_internet: the upgrade program's transfer object. It reads the upgrade
// server settings, fetches the package list from the upgrade server through
// the zip-and-transfer control, follows for each installed module the chain
// of packages the list names after the module's own package, downloads and
// checks them, waits while the invoicing frame runs, and puts each package
// in place over the installation folder.
//
// The run keeps its state on the object: a call goes on from the step at
// which the last call stopped (see of_upgrade_program).
//
// Transfers: the list and the packages come over HTTPS with the server's
// certificate verified (the control's own settings name an extra authority);
// plain HTTP only when "ini/config.ini" [UPGRADE] AllowPlainHttp is 1. A
// package address of any other scheme is refused. Each package's digest is
// checked after its download and again before it is used. A package is
// unpacked into a staging folder inside the working folder (the control
// refuses absolute, climbing and link entries), checked to hold only plain
// files and folders, and then moved in by rename while no process named
// exactly "tolvmernapp" runs; a failure puts back every file it replaced,
// and so does the program's next start after a crash in the middle of it.
#include "services/nvo_profile.h"
#include "upgrade/control_host.h"
#include "upgrade/nvo_common.h"
#include "upgrade/package_install.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace upgrade {

// Of the classes of this name it is the upgrade program's, the only one that installs packages.
class uo_internet : public ControlHost {
public:
    uo_internet();

    // --- settings and control calls
    bool of_read_config_program();
    bool of_checkparameter(bool ab_tip);
    bool of_setproxyservertype(const std::string& as_proxytype, const std::string& as_proxyhost,
                               const std::string& as_proxyport, const std::string& as_username,
                               const std::string& as_userpasswd, bool ab_tip);

    // --- the lists
    bool of_read_config_update(bool ab_tip);
    bool of_read_xml_downloadconfig(const std::string& as_filename, bool ab_tip);
    std::string of_get_filename(const std::string& as_pathname) const;

    // --- the run: 1 done (or nothing to do), 0 not confirmed, -1 a step failed
    int of_internet_upgrade_program();
    int of_upgrade_program(bool ab_tip);
    bool of_checkprocesses();
    std::string of_getprocesses();
    bool of_checkfilemd5(const std::string& as_fplx, const std::string& as_filename, const std::string& as_md5,
                         bool ab_tip);

    // --- kept in the interface for callers of older versions; they do nothing and answer true
    bool of_interactivehttpdata0000(const std::string& as_uploadxml, const std::string& as_uploadzip,
                                    const std::string& as_downloadzip, const std::string& as_downloaddir, bool ab_tip);
    bool of_interactivessldata0000(const std::string& as_uploadxml, const std::string& as_uploadzip,
                                   const std::string& as_downloadzip, const std::string& as_downloaddir, bool ab_tip);
    bool of_downloadhttpfile0000(const std::string& as_url, const std::string& as_filename, bool ab_tip);
    bool of_downloadsslfile0000(const std::string& as_filename, bool ab_tip);
    bool of_addonefile0000(const std::string& as_surfilename, const std::string& as_destfilename, bool ab_tip);
    bool of_getssltofile0000(const std::string& as_server, long al_port, const std::string& as_urlobj,
                             const std::string& as_savepathfilename, bool ab_tip);
    bool of_postfileto80andsavefile0000(const std::string& as_server, long al_port, const std::string& as_urlobj,
                                        const std::string& as_postfile, const std::string& as_savefile, bool ab_tip);
    bool of_postfiletosslandsavefile0000(const std::string& as_server, long al_port, const std::string& as_urlobj,
                                         const std::string& as_postfile, const std::string& as_savefile, bool ab_tip);
    bool of_get_md5_0000(int ai_type, const std::string& as_data, std::string& as_md5);

    // The list address as the run fetches it.
    std::string listUrl() const;
    // Absolute paths of the working folder and of a package archive.
    std::string workPath(const std::string& name = {}) const;
    // True when a package type or identifier may name a file of the working folder.
    static bool safeNamePart(const std::string& part);
    // Puts back what an install cut short by a crash had replaced (see
    // package_install.h); false, with the reason, when it could not.
    bool undoInterruptedInstall(std::string* why = nullptr) const;

    // --- hooks the upgrade window sets (tests set them too)
    // The confirmation window: answers "1" to go on. Unset: not confirmed.
    std::function<std::string()> openTips;
    // The notice shown while the frame runs; it returns when the notice has closed.
    std::function<void()> openPopup;
    // Every pause of the run (nominal milliseconds; default: the clock seam's pause).
    std::function<void(int)> wait;
    // Whether the invoicing frame runs (default: a process named "tolvmernapp").
    std::function<bool()> frameRunning;
    // Set when the program ends during the frame wait: the run stops there
    // (-1, state "4") and nothing is put in place while the frame runs.
    bool stopRequested = false;
    // Called at each step of putting a package in place (tests stop the program there).
    InstallSteps onInstallStep;

    // --- settings
    std::string is_uploadhost, is_uploadport, is_uploadtype, is_uploadwebpos, is_uploadwebfile;
    std::string is_proxytype, is_proxyhost, is_proxyport, is_username, is_userpasswd, is_tips;
    std::string is_timeoutsec;
    long il_readtimeout = 200;
    long il_deftimeout = 10;
    bool passwordUnreadable = false;   // the stored proxy password did not open

    // --- run variables
    std::string is_pathname = "upgradefile";
    std::string is_uploadxml = "upload.xml";
    std::string is_uploadzip = "upload.zip";
    std::string is_downloadxml = "download.xml";
    std::string is_downloadupdate = "upgrade.xml";
    std::string is_downloadzip = "upgrade.zip";
    std::string is_upgrade_state = "0";

    // --- installed modules (entry i at index i-1)
    long il_cur_num = 0;
    std::vector<std::string> is_cur_fplx, is_cur_id, is_cur_version;
    // --- package queue
    long il_update_num = 0;
    std::vector<std::string> is_update_fplx, is_update_id, is_update_version, is_update_size, is_update_url,
        is_update_md5, is_update_state;

    nvo_common iuo_common;
    nvo_profile invo_profile;

    static constexpr int kNoticeMs = 6000;
    static constexpr int kRoundMs = 10000;
    // The folder of the working folder where an install keeps its journal and the files it replaces.
    static constexpr const char* kInstallFolder = "install";

private:
    bool installPackage(long i, bool ab_tip);
    void setAt(std::vector<std::string>& v, long i, const std::string& value);
};

} // namespace upgrade
