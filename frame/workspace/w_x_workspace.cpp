#include "frame/workspace/w_x_workspace.h"

#include "frame/furniture/uo_x_sheet.h"
#include "frame/furniture/uo_x_sheets.h"
#include "frame/workspace/builtin_items.h"
#include "frame/workspace/frame_backup.h"
#include "frame/workspace/item_launcher.h"
#include "frame/workspace/outlookbar_install.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"
#include "runtime/process.h"
#include "services/nvo_profile.h"

namespace frm {

namespace {

std::function<void()>& backupPause()
{
    static std::function<void()> pause;
    return pause;
}

} // namespace

void w_x_workspace::setBackupPause(std::function<void()> pause) { backupPause() = std::move(pause); }

w_x_workspace::w_x_workspace()
    : w_ancestor("w_x_workspace"), uo_3(*this, "uo_3"), uo_5(*this, "uo_5"), uo_4(*this, "uo_4"),
      st_splitbar(*this, "st_splitbar", 969, 412, 18, 516), uo_2(*this, "uo_2"), uo_1(*this, "uo_1")
{
    setTitle("主窗口");
    uo_3.place(389, 432, 485, 424);
    uo_5.place(407, 1048, 2235, 100);
    uo_4.place(1111, 416, 741, 436);
    uo_2.place(101, 356, 151, 616);
    uo_1.place(215, 48, 5147, 488);
    previousLauncher_ = itemLauncher();
    setItemLauncher(&invo_auxifunc);
}

w_x_workspace::~w_x_workspace()
{
    if (itemLauncher() == &invo_auxifunc) setItemLauncher(previousLauncher_);
}

long w_x_workspace::open()
{
    w_ancestor::open();
    hide();
    st_splitbar.of_register(&uo_4, uo_x_splitbar::right);
    st_splitbar.of_register(&uo_3, uo_x_splitbar::left);
    uo_1.resize(uo_1.width(), 488);
    uo_5.resize(uo_5.width(), 100);
    uo_3.resize(700, uo_3.height());
    postUeOpen();
    return 0;
}

void w_x_workspace::ue_open()
{
    of_auxidata_initial();
    invo_workspace.of_read_configure();
    invo_workspace.of_initial_window(*this);
    invo_workspace.of_initial_msgbar(&uo_1);
    invo_workspace.of_initial_statusbar(&uo_5);
    invo_workspace.of_initial_workspace(&uo_4);
    invo_workspace.of_initial_dockbar(uo_3);
    setWindowState(rt::WindowState::Maximized);
    of_state(0);
    if (!invo_workspace.of_database_open()) {
        rt::close(*this);
        return;
    }
    invo_workspace.of_open_workspace(*this, uo_4, "1103");
    const std::string pathname = of_get_pathname();
    if (!backupFolderExists(pathname)) {
        // The window lets itself be closed only once a folder is stored.
        backupPath_ = rt::createWindow("w_system_backuppath");
        if (backupPath_)
            rt::open(*backupPath_, this);
        else
            rt::messagebox("错误信息", "类 w_system_backuppath 不存在！", rt::Icon::StopSign, rt::Buttons::OK);
    }
    is_pathname = pathname;
    show();
    // Started at every start and never waited for; a missing program is no error.
    rt::startProgram(".\\tolvupdateapp.exe", {});
}

long w_x_workspace::close()
{
    w_ancestor::close();
    of_backup_database();
    return 0;
}

long w_x_workspace::resize(int newwidth, int newheight)
{
    // A minimised window reports no area to lay out.
    if (windowState() == rt::WindowState::Minimized) return 0;
    if (newwidth < kMinWidth && newheight < kMinHeight)
        setSize(kMinWidth, kMinHeight);
    else if (newwidth < kMinWidth)
        setSize(kMinWidth, newheight);
    else if (newheight < kMinHeight)
        setSize(newwidth, kMinHeight);
    if (uo_2.visible())
        of_resize1();
    else
        of_resize0();
    return 0;
}

void w_x_workspace::of_state(std::optional<int> ai_state)
{
    const bool shown = ai_state == 0;
    uo_1.setVisible(true);
    uo_2.setVisible(!shown);
    uo_3.setVisible(shown);
    st_splitbar.setVisible(shown);
    layout(shown);
}

void w_x_workspace::of_resize0() { layout(true); }
void w_x_workspace::of_resize1() { layout(false); }

void w_x_workspace::layout(bool outlookShown)
{
    QWidget* w = widget();
    const bool updates = w->updatesEnabled();
    w->setUpdatesEnabled(false);
    const int W = clientWidth(), H = clientHeight();
    uo_1.setPosition(0, 0);
    uo_1.resize(W, uo_1.height());
    uo_1.of_resize();
    const int middle = H - uo_1.height() - uo_5.height();
    uo_2.setPosition(0, uo_1.height());
    uo_2.resize(uo_2.width(), middle);
    uo_2.of_resize();
    uo_3.setPosition(0, uo_1.height());
    uo_3.resize(uo_3.width(), middle);
    uo_3.of_resize();
    st_splitbar.setPosition(uo_3.width(), uo_1.height());
    st_splitbar.resize(st_splitbar.width(), uo_3.height());
    if (outlookShown) {
        uo_4.setPosition(uo_3.width() + st_splitbar.width(), uo_1.height());
        uo_4.resize(W - uo_3.width() - st_splitbar.width(), middle);
    } else {
        uo_4.setPosition(uo_2.width() - 4, uo_1.height());
        uo_4.resize(W - uo_4.x(), uo_2.height());
    }
    uo_4.of_resize();
    uo_5.setPosition(0, uo_1.height() + uo_4.height());
    uo_5.resize(W, uo_5.height());
    uo_5.of_resize();
    w->setUpdatesEnabled(updates);
}

void w_x_workspace::of_open_workspace(const std::string& as_classname)
{
    invo_workspace.of_open_workspace(*this, uo_4, as_classname);
}

void w_x_workspace::of_close_workspace() { invo_workspace.of_close_workspace(&uo_4); }

void w_x_workspace::of_open_sheet(const std::optional<std::string>& as_lx, const std::string& as_title, int ai_xh,
                                  const std::string& as_classname, const std::string& as_param)
{
    if (as_lx == "1")
        invo_workspace.of_open_sheets(*this, uo_4, *as_lx, as_title, ai_xh, as_classname, as_param);
    else if (as_lx == "2")
        invo_workspace.of_open_sheet(*this, uo_4, as_lx, as_title, as_classname, as_param);
}

void w_x_workspace::of_auxidata_initial() { frm::of_auxidata_initial(); }

std::string w_x_workspace::of_get_pathname() { return frm::of_get_pathname(); }

bool w_x_workspace::of_compactandrepairaccessdb(const std::string& as_source_mdbname,
                                                const std::string& as_source_password,
                                                const std::string& as_target_dir, const std::string& as_target_mdbname,
                                                const std::string& as_target_password, bool ab_replace, bool ab_tip)
{
    return nvo_profile().of_compactandrepairaccessdb(as_source_mdbname, as_source_password, as_target_dir,
                                                     as_target_mdbname, as_target_password, ab_replace, ab_tip);
}

bool w_x_workspace::of_backup_database() { return frm::of_backup_database(this, is_pathname, backupPause()); }

void registerMainWindow()
{
    installOutlookBar();
    rt::registerWindowClass("w_x_workspace", [] { return std::make_unique<w_x_workspace>(); });
    rt::registerUserObjectClass("uo_x_sheets",
                                [](rt::Window& w) { return std::make_unique<uo_x_sheets>(w, "uo_x_sheets"); });
    rt::registerUserObjectClass("uo_x_sheet",
                                [](rt::Window& w) { return std::make_unique<uo_x_sheet>(w, "uo_x_sheet"); });
}

} // namespace frm
