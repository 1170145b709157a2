#pragma once
// The user windows of the frame: the administrator's list of the users with
// add, modify and delete, and every other user's view of the own record. Both
// open the add/modify window and the identity check as modal children, hidden
// while a child is open.
#include "base/uo_datawindow.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "runtime/dwdef.h"

#include <string>

namespace frm {
// Opens the window class `className` modally over `parent` (hidden meanwhile)
// with the text `parm`; its return text, "0" when it hands back none.
std::string openUserChild(rt::Window& parent, const std::string& className, const std::string& parm);
} // namespace frm

class w_system_users : public w_ancestor {
public:
    w_system_users();

    uo_toolbar_button pb_select_all;
    uo_toolbar_button pb_select_cancel;
    uo_toolbar_button pb_add;
    uo_toolbar_button pb_del;
    uo_toolbar_button pb_modify;
    uo_toolbar_button pb_exit;
    uo_datawindow dw_data;
    uo_toolbar uo_1;

    std::string is_title = "用户管理";

    long open() override;
    void ue_open() override;
    void wf_retrieve();
    long pb_add_clicked();
    long pb_modify_clicked();
    long pb_del_clicked();

private:
    bool refused_ = false;
};

class w_system_user : public w_ancestor {
public:
    w_system_user();

    uo_toolbar_button pb_modify;
    uo_toolbar_button pb_exit;
    uo_datawindow dw_data;
    uo_toolbar uo_1;

    std::string is_title = "用户管理";

    long open() override;
    void ue_open() override;
    long pb_modify_clicked();
};

rt::DataWindowDefPtr d_system_users();
rt::DataWindowDefPtr d_system_user();
