#pragma once
// The main frame's workspace controller: the list of navigation groups the
// dock bar shows and the frame opens as workspaces, the title styles handed
// to sheets, and the database questions of the frame's opening and closing.
#include "runtime/datastore.h"
#include "runtime/dwdef.h"

#include <memory>
#include <string>

namespace frm {

// One row per navigation group (external columns, never retrieved).
rt::DataWindowDefPtr d_x_outlookbar_navigation();

class nvo_x_workspace {
public:
    nvo_x_workspace();

    // Title styles: the first for the dock bar and sheets containers, the
    // second for single sheets.
    int ii_no1_textsize = -11;
    long il_no1_textcolor = 16777215;
    long il_no1_backcolor = 13796391;
    int ii_no1_alignment = 1;
    int ii_no2_textsize = -11;
    long il_no2_textcolor = 16777215;
    long il_no2_backcolor = 15658496;
    int ii_no2_alignment = 1;

    std::unique_ptr<rt::DataStore> ids_navigation;

    // Rebuilds the group list: invoice management always, then extended
    // functions, system settings and basic data each while its navigation
    // store holds a row. Always true.
    bool of_read_configure();
    // Appends one group row, its fourteen columns from the values in order.
    void of_insertrow(rt::DataStore& ads_data, const std::string& as_groupname, const std::string& as_icontext,
                      const std::string& as_code, const std::string& as_bitmapname, long ai_iconid,
                      const std::string& as_objectname, const std::string& as_objecttype,
                      const std::string& as_postortrigger, long ai_group_id, const std::string& as_classname,
                      const std::string& as_param, const std::string& as_user, const std::string& as_limit,
                      const std::string& as_other);

    // The shared transaction is connected by the program's start before the
    // login; the frame only asks.
    bool of_database_open() { return true; }
    // The frame closes its connection through its database service.
    void of_database_close() {}
};

} // namespace frm
