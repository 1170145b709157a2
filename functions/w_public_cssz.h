#pragma once
// The transfer settings of the module's invoice type (table tn000031): the
// tax authority's upload server with its port and port kind, the proxy with
// its credentials; loaded from every stored row, checked, saved and tested
// through the window's transfer client without saving. Opened by the module
// host, or by the transfer client's settings check with the code of the
// field to put the focus on ("01" to "08").
//
// The proxy password is kept sealed (authenticated encryption under the
// installation's key, the purpose the transfer client opens it with); a value
// stored in the clear by an earlier version is read and sealed at the next
// save; a sealed value that does not open is reported, never taken as an
// empty password. Ports are accepted from 1 to 65535.
#include "base/uo_datawindow.h"
#include "base/uo_dropdownlistbox.h"
#include "base/uo_editmask.h"
#include "base/uo_radiobutton.h"
#include "base/uo_singlelineedit.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "runtime/datastore.h"
#include "runtime/dwdef.h"
#include "services/nvo_profile.h"
#include "transfer/client/uo_internet.h"

#include <memory>
#include <optional>
#include <string>

rt::DataWindowDefPtr d_public_cssz();

class w_public_cssz : public w_ancestor {
public:
    using Text = std::optional<std::string>;

    w_public_cssz();
    ~w_public_cssz() override;

    uo_singlelineedit sle_uploadwebpos;
    uo_internet ole_inet;
    uo_singlelineedit sle_timeoutsec;
    uo_singlelineedit sle_autoupload;
    uo_dropdownlistbox ddlb_uploadhost;
    uo_singlelineedit sle_userpasswd;
    uo_singlelineedit sle_username;
    uo_editmask em_proxyport;
    uo_singlelineedit sle_proxyhost;
    uo_dropdownlistbox ddlb_proxytype;
    uo_radiobutton rb_uploadtype_sslport;
    uo_radiobutton rb_uploadtype_httpport;
    uo_editmask em_uploadport;
    uo_statictext st_userpasswd;
    uo_statictext st_username;
    uo_statictext st_proxyport;
    uo_statictext st_proxyhost;
    uo_statictext st_proxytype;
    uo_statictext st_uploadtype;
    uo_statictext st_uploadport;
    uo_statictext st_uploadhost;
    uo_toolbar_button pb_exit;
    uo_toolbar_button pb_save;
    uo_toolbar_button pb_test;
    uo_toolbar uo_1;
    uo_datawindow dw_data;

    std::string is_title = "抄报网址设置";
    nvo_profile invo_profile;
    std::unique_ptr<rt::DataStore> ids_data;
    std::string is_fpbm;
    Text is_uploadhost = std::string(), is_uploadport = std::string(), is_uploadtype = std::string(),
         is_uploadwebpos = std::string(), is_proxyhost = std::string(), is_proxyport = std::string(),
         is_proxytype = std::string(), is_username = std::string(), is_userpasswd = std::string(),
         is_autoupload = std::string();
    std::optional<long> ii_timeoutsec = 0;

    long open() override;
    void ue_open() override;
    long close() override;
    bool wf_read_value();
    bool wf_find_value();
    bool wf_check_value();
    bool wf_write_value();
    long ddlb_uploadhost_selectionchanged();
    long ddlb_proxytype_selectionchanged();
    long pb_save_clicked();
    long pb_exit_clicked();
    long pb_test_clicked();

private:
    void readRow(long row);
    void showValues();
    void wipePassword();
};
