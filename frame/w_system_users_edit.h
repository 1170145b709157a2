#pragma once
// Adding a user and modifying one: the same form, checks and save over one
// row of tn000003. The password box is a column of its own that never holds a
// stored value; a save turns what is typed into its salted hash in yhkl, so
// the typed text never reaches the table.
//
// Open text: "1" add; "20" + name another user; "21" + name the logged-in
// user. Closing by pb_exit hands back "1" after at least one save, else "0".
#include "base/uo_datawindow.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "runtime/dwdef.h"
#include "services/nvo_auxifunc.h"

#include <string>

class w_system_users_edit : public w_ancestor {
public:
    uo_toolbar_button pb_save;
    uo_toolbar_button pb_exit;
    uo_datawindow dw_data;
    uo_toolbar uo_1;

    std::string is_title = "用户信息";
    std::string is_czlx;
    std::string is_yhsf;
    std::string is_yhmc;
    std::string is_save = "0";

    long open() override;
    void ue_open() override;
    bool wf_check_data();
    int wf_save_data(bool ab_tip);
    long pb_save_clicked();
    long pb_exit_clicked();

protected:
    w_system_users_edit(std::string className, rt::DataWindowDefPtr form);

private:
    // The edited user is the one logged in (by name, whatever the open text says).
    bool editsSelf() const;
    void fail(const char* text, const char* column);
    nvo_auxifunc invo_auxifunc;
};

class w_system_users_add : public w_system_users_edit {
public:
    w_system_users_add();
};

class w_system_users_modify : public w_system_users_edit {
public:
    w_system_users_modify();
};

rt::DataWindowDefPtr d_system_users_add();
rt::DataWindowDefPtr d_system_users_modify();
