#pragma once
// The upgrade server's address and port and the proxy that reaches it, kept
// in section UPGRADE of config.ini: loaded, checked, saved in one write of
// the nine keys (the password sealed) and tested through the frame's
// transfer object without saving. Only the administrator opens it.
#include "base/uo_datawindow.h"
#include "base/uo_dropdownlistbox.h"
#include "base/uo_editmask.h"
#include "base/uo_radiobutton.h"
#include "base/uo_singlelineedit.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "services/nvo_profile.h"

#include <memory>
#include <string>

namespace frm {
class uo_internet;
}

class w_system_upgrade : public w_ancestor {
public:
    w_system_upgrade();
    ~w_system_upgrade() override;

    uo_toolbar uo_1;
    uo_toolbar_button pb_test;
    uo_toolbar_button pb_save;
    uo_toolbar_button pb_exit;
    uo_statictext st_uploadhost;
    uo_singlelineedit sle_uploadhost;
    uo_statictext st_uploadport;
    uo_editmask em_uploadport;
    uo_statictext st_uploadtype;
    uo_radiobutton rb_uploadtype_httpport;
    uo_radiobutton rb_uploadtype_sslport;
    uo_statictext st_proxytype;
    uo_dropdownlistbox ddlb_proxytype;
    uo_statictext st_proxyhost;
    uo_singlelineedit sle_proxyhost;
    uo_statictext st_proxyport;
    uo_editmask em_proxyport;
    uo_statictext st_username;
    uo_singlelineedit sle_username;
    uo_statictext st_userpasswd;
    uo_singlelineedit sle_userpasswd;
    uo_datawindow dw_data;   // the form's background; it never holds a row

    std::string is_title = "系统升级设置";
    nvo_profile invo_profile;
    std::string is_uploadhost, is_uploadport, is_uploadtype, is_proxytype, is_proxyhost, is_proxyport, is_username,
        is_userpasswd, is_tips;

    long open() override;
    void ue_open() override;
    long close() override;
    bool wf_read_value();
    bool wf_check_value();
    bool wf_write_value();
    long ddlb_proxytype_selectionchanged();
    long pb_test_clicked();
    long pb_save_clicked();

    // The frame's transfer object of the connection test, made with the window.
    frm::uo_internet& ole_inet();

private:
    void enableProxyFields(const std::string& type);
    std::unique_ptr<frm::uo_internet> inet_;
    bool refused_ = false;
};
