#pragma once
// The frame's login: lists the users of tn000003, checks the chosen user's
// password against the stored salted hash, stores the remember flag and sets
// the session globals. Closes with "1" (logged in) or "0".
//
// The remember tick remembers the user name only: the window opens with the
// remembered user chosen, and a password is never put back into the box. An
// old clear-text password is accepted once and replaced by its hash in the
// same unit of work as the flag.
#include "base/uo_checkbox.h"
#include "base/uo_dropdownlistbox.h"
#include "base/uo_picture.h"
#include "base/uo_singlelineedit.h"
#include "base/w_ancestor.h"
#include "runtime/datastore.h"
#include "runtime/dwdef.h"

#include <memory>

rt::DataWindowDefPtr d_system_login();

class w_system_login : public w_ancestor {
public:
    w_system_login();
    ~w_system_login() override;

    uo_checkbox cbx_yhkl;
    uo_picture p_back;
    uo_dropdownlistbox ddlb_name;
    uo_picture p_ok;
    uo_picture p_cancel;
    uo_singlelineedit sle_passwd;

    std::unique_ptr<rt::DataStore> ids_data;

    long open() override;
    void ue_open() override;
    long close() override;
    long ddlb_name_selectionchanged();
    long p_ok_clicked();
    long p_cancel_clicked();

private:
    long findUser(const std::string& name) const;   // row or 0
    bool remembered(long row) const;
    bool answered_ = false;
};
