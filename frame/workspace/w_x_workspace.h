#pragma once
// The frame's main window: the message bar, the dock bar with the outlook
// bar, the split bar, the workspace holder, the dock-bar button and the
// status bar. Its opening hands the navigation and the pieces' set-up to the
// workspace controller and opens the invoice-management workspace; its
// closing backs the database up into the backup folder read at opening.
#include "base/w_ancestor.h"
#include "frame/furniture/pane_host.h"
#include "frame/furniture/uo_x_dockbar_button.h"
#include "frame/furniture/uo_x_dockbar_outlookbar.h"
#include "frame/furniture/uo_x_msgbar.h"
#include "frame/furniture/uo_x_statusbar.h"
#include "frame/furniture/uo_x_workspace.h"
#include "frame/widgets/uo_x_splitbar.h"
#include "frame/workspace/nvo_x_auxifunc.h"
#include "frame/workspace/nvo_x_workspace.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace frm {

class w_x_workspace : public w_ancestor, public FramePaneHost {
public:
    // The least client area the window keeps, in layout units.
    static constexpr int kMinWidth = 4700, kMinHeight = 2700;

    w_x_workspace();
    ~w_x_workspace() override;

    // The pieces, made in this order.
    uo_x_dockbar_outlookbar uo_3;
    uo_x_statusbar uo_5;
    uo_x_workspace uo_4;
    uo_x_splitbar st_splitbar;
    uo_x_dockbar_button uo_2;
    uo_x_msgbar uo_1;

    nvo_x_workspace invo_workspace;
    // The backup folder read at opening and used at closing.
    std::string is_pathname;
    // The launcher of the button-grid workspaces' items.
    nvo_x_auxifunc invo_auxifunc;

    long open() override;
    void ue_open() override;
    long close() override;
    long resize(int newwidth, int newheight) override;

    // Layout: state 0 the dock bar shown, anything else (null too) the
    // dock-bar button in its place.
    void of_state(std::optional<int> ai_state);
    void of_resize0();
    void of_resize1();
    void of_show() override { of_state(0); }
    void of_close_outlookbar() override { of_state(1); }

    void of_open_workspace(const std::string& as_classname) override;
    void of_close_workspace() override;
    void of_open_sheet(const std::optional<std::string>& as_lx, const std::string& as_title, int ai_xh,
                       const std::string& as_classname, const std::string& as_param);

    void of_auxidata_initial();
    std::string of_get_pathname();
    bool of_compactandrepairaccessdb(const std::string& as_source_mdbname, const std::string& as_source_password,
                                     const std::string& as_target_dir, const std::string& as_target_mdbname,
                                     const std::string& as_target_password, bool ab_replace, bool ab_tip);
    bool of_backup_database();

    // What the closing does while the connection lets go of the file (one
    // second unless a test sets another); nullptr restores the default.
    static void setBackupPause(std::function<void()> pause);

private:
    // Both layouts: every piece, hidden or not, placed from the client area;
    // they differ only in where the workspace holder starts.
    void layout(bool outlookShown);
    std::unique_ptr<rt::Window> backupPath_;
    ItemLauncher* previousLauncher_ = nullptr;
};

// Registers the main window and the user objects it opens by class name.
void registerMainWindow();

} // namespace frm
