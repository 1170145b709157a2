#pragma once
// Removing installed tools: the modules of the invoice-management group whose
// description file lies in the current description folder are listed; the
// ticked ones lose their description files in both folders, so that the next
// start of the frame no longer loads them. Only the administrator removes
// tools.
#include "base/uo_datawindow.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "runtime/dwdef.h"
#include "services/nvo_profile.h"

#include <string>

class w_system_uninstall : public w_ancestor {
public:
    w_system_uninstall();

    uo_toolbar_button pb_uninstall;
    uo_datawindow dw_data;
    uo_toolbar uo_1;
    uo_toolbar_button pb_exit;

    std::string is_title = "插件卸载";
    nvo_profile invo_profile;

    long open() override;
    void ue_open() override;
    void wf_initial_data();
    long dw_data_clicked(long row);
    long pb_uninstall_clicked();

    // A tool code names its description file only when it is a plain file
    // name: no folder steps, no separators.
    static bool plainCode(const std::string& code);

private:
    bool refused_ = false;
};

rt::DataWindowDefPtr d_system_uninstall();
