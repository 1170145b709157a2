#include "frame/frame_windows.h"

#include "base/w_system_error.h"
#include "frame/furniture/uo_x_sheet.h"
#include "frame/furniture/uo_x_sheets.h"
#include "frame/w_system_about.h"
#include "frame/w_system_address.h"
#include "frame/w_system_backuppath.h"
#include "frame/w_system_identity.h"
#include "frame/w_system_locking.h"
#include "frame/w_system_login.h"
#include "frame/w_system_skpkl_modify.h"
#include "frame/w_system_skpkl_tips.h"
#include "frame/w_system_splash.h"
#include "frame/w_system_uninstall.h"
#include "frame/w_system_upgrade.h"
#include "frame/w_system_user_modify.h"
#include "frame/w_system_users.h"
#include "frame/w_system_users_edit.h"
#include "frame/w_system_wait.h"
#include "frame/workspace/w_x_workspace.h"
#include "frame/workspace/workspace_classes.h"
#include "runtime/gui/window.h"

namespace frm {

namespace {
template <typename W>
void add(const char* className)
{
    rt::registerWindowClass(className, [] { return std::make_unique<W>(); });
}
} // namespace

void registerFrameWindows()
{
    add<w_system_splash>("w_system_splash");
    add<w_system_login>("w_system_login");
    add<w_system_locking>("w_system_locking");
    add<w_system_identity>("w_system_identity");
    add<w_system_error>("w_system_error");
    add<w_system_user_modify>("w_system_user_modify");
    add<w_system_users_add>("w_system_users_add");
    add<w_system_users_modify>("w_system_users_modify");
    add<w_system_users>("w_system_users");
    add<w_system_user>("w_system_user");
    add<w_system_backuppath>("w_system_backuppath");
    add<w_system_uninstall>("w_system_uninstall");
    add<w_system_skpkl_modify>("w_system_skpkl_modify");
    add<w_system_cspkl_modify>("w_system_cspkl_modify");
    add<w_system_skpkl_tips>("w_system_skpkl_tips");
    add<w_system_upgrade>("w_system_upgrade");
    add<w_system_address>("w_system_address");
    add<w_system_about>("w_system_about");
    add<w_system_wait>("w_system_wait");
    registerWorkspaceClasses();
    registerMainWindow();
}

void registerFrameUserObjects()
{
    rt::registerUserObjectClass("uo_x_sheet", [](rt::Window& w) { return std::make_unique<uo_x_sheet>(w, "uo_x_sheet"); });
    rt::registerUserObjectClass("uo_x_sheets", [](rt::Window& w) { return std::make_unique<uo_x_sheets>(w, "uo_x_sheets"); });
}

} // namespace frm
