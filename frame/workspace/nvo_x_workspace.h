#pragma once
// The main frame's workspace controller: the list of navigation groups the
// dock bar shows and the frame opens as workspaces, the title styles handed
// to sheets, and the database questions of the frame's opening and closing.
#include "runtime/datastore.h"
#include "runtime/dwdef.h"

#include <memory>
#include <optional>
#include <string>

namespace rt {
class Control;
class UserObject;
class Window;
} // namespace rt
class uo_x_dockbar_outlookbar;
class uo_x_msgbar;
class uo_x_statusbar;
class uo_x_workspace;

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

    // Set-up of the frame pieces, in the order the main window calls them.
    void of_initial_window(rt::Window& awin_parent);
    void of_initial_msgbar(uo_x_msgbar* /*auo_msgbar*/) {}
    void of_initial_statusbar(uo_x_statusbar* /*auo_statusbar*/) {}
    void of_initial_workspace(uo_x_workspace* /*auo_workspace*/) {}
    // The dock bar's title strip, then one item per group row.
    void of_initial_dockbar(uo_x_dockbar_outlookbar& auo_dockbar_outlookbar);
    // One item per group row, the title strip left as it is.
    void of_initial_workspace(rt::Window* awin_parent, uo_x_dockbar_outlookbar& auo_dockbar_outlookbar,
                              uo_x_workspace* auo_workspace);
    // The frame's toolbar font is the run time's own: the window has no
    // toolbar child that takes another, so nothing changes.
    void of_set_toolbar_font(rt::Window& awin_parent);
    void of_messagebox(const std::string& as_message);

    // Workspaces. `as_classname` of of_open_workspace is a group code.
    bool of_open_workspace(rt::Window& awin_parent, uo_x_workspace& auo_workspace, const std::string& as_classname);
    void of_close_workspace(uo_x_workspace* auo_workspace);
    bool of_open_sheets(rt::Window& awin_parent, uo_x_workspace& auo_workspace, const std::string& as_lx,
                        const std::string& as_title, int ai_xh, const std::string& as_classname,
                        const std::string& as_param);
    bool of_open_sheet(rt::Window& awin_parent, uo_x_workspace& auo_workspace, const std::optional<std::string>& as_lx,
                       const std::string& as_title, const std::string& as_classname, const std::string& as_param);
    // Opens a user object of the class in the window, hidden; a missing class
    // is said in a box.
    bool of_open_userobject(rt::Window& awin_parent, rt::UserObject*& ado_object, const std::string& as_param,
                            const std::string& as_classname);
    // False when the window or the object (one of the window's) is gone.
    bool of_close_userobject(rt::Window* awin_parent, rt::Control* ado_object);
    bool of_check_value(int /*ai_no*/, int /*ai_max*/, int /*ai_cur*/) { return true; }
    bool of_check_class(const std::string& as_classname);
    bool of_close_sheets(uo_x_workspace* /*auo_workspace*/, int /*ai_xh*/) { return true; }

    // The shared transaction is connected by the program's start before the
    // login; the frame only asks.
    bool of_database_open() { return true; }
    // The frame closes its connection through its database service.
    void of_database_close() {}
};

} // namespace frm
