// The controller's work on the main window's pieces: their set-up, and the
// workspaces it opens into the workspace holder as sheets containers.
#include "frame/workspace/nvo_x_workspace.h"

#include "frame/frame_globals.h"
#include "frame/furniture/pane_host.h"
#include "frame/furniture/uo_x_dockbar_outlookbar.h"
#include "frame/furniture/uo_x_workspace.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"
#include "runtime/predicate.h"
#include "runtime/text.h"

#include <algorithm>
#include <cmath>

namespace frm {

namespace {

void missingClass(const std::string& classname)
{
    rt::messagebox("错误信息", "类 " + classname + " 不存在！", rt::Icon::StopSign, rt::Buttons::OK);
}

// An entry of a holder reached by name: the slot operations it must offer.
uo_x_slotholder& holderOf(rt::Control* entry, const char* operation)
{
    return byName<uo_x_slotholder>(entry, operation);
}

uo_x_ancestor& piece(rt::Control* entry, const char* operation)
{
    return byName<uo_x_ancestor>(entry, operation);
}

} // namespace

void nvo_x_workspace::of_initial_window(rt::Window& awin_parent) { awin_parent.setTitle(gs_apptitle); }

void nvo_x_workspace::of_initial_dockbar(uo_x_dockbar_outlookbar& auo_dockbar_outlookbar)
{
    auo_dockbar_outlookbar.of_initial(1, true, "功能导航", ii_no1_textsize, il_no1_textcolor, il_no1_backcolor,
                                      ii_no1_alignment);
    of_initial_workspace(nullptr, auo_dockbar_outlookbar, nullptr);
}

void nvo_x_workspace::of_initial_workspace(rt::Window* /*awin_parent*/,
                                           uo_x_dockbar_outlookbar& auo_dockbar_outlookbar,
                                           uo_x_workspace* /*auo_workspace*/)
{
    const long rows = ids_navigation->rowcount();
    if (rows <= 0) return;
    for (long row = 1; row <= rows; ++row) {
        auto item = [&](const char* column) { return rt::trim(ids_navigation->getitemstring(row, column)); };
        auo_dockbar_outlookbar.of_additem(item("groupname"), item("icontext"), item("bitmapname"),
                                          std::lround(ids_navigation->getitemnumber(row, "iconid")), item("code"),
                                          item("objecttype"));
    }
    auo_dockbar_outlookbar.of_paint();
}

void nvo_x_workspace::of_set_toolbar_font(rt::Window& /*awin_parent*/) {}

void nvo_x_workspace::of_messagebox(const std::string& as_message)
{
    rt::messagebox("提示信息", as_message, rt::Icon::Question, rt::Buttons::OK);
}

bool nvo_x_workspace::of_open_workspace(rt::Window& awin_parent, uo_x_workspace& auo_workspace,
                                        const std::string& as_classname)
{
    // The code is a value compared as data: a quote in it finds nothing.
    const long row = ids_navigation->find(rt::pred::eq("code", rt::Value(as_classname)), 1,
                                          ids_navigation->rowcount());
    if (row < 1) return false;
    const std::string title = ids_navigation->getitemstring(row, "icontext");
    const std::string classname = ids_navigation->getitemstring(row, "classname");
    const std::string param = ids_navigation->getitemstring(row, "param");
    const int number = static_cast<int>(std::lround(ids_navigation->getitemnumber(row, "iconid")));
    of_open_sheets(awin_parent, auo_workspace, "1", title, number, classname, param);
    return true;
}

void nvo_x_workspace::of_close_workspace(uo_x_workspace* auo_workspace)
{
    if (!auo_workspace) throw rt::RuntimeError(rt::kErrNullObject, "Null object reference");
    auo_workspace->of_close(0);
}

bool nvo_x_workspace::of_open_sheets(rt::Window& awin_parent, uo_x_workspace& auo_workspace, const std::string& as_lx,
                                     const std::string& as_title, int ai_xh, const std::string& as_classname,
                                     const std::string& as_param)
{
    const int position = auo_workspace.of_getspecifiedindex(as_lx, as_title, ai_xh);
    int limit = 0, count = 0;
    if (position >= 1) {
        rt::Control* container = auo_workspace.ido_activeuo(position);
        uo_x_slotholder& sheets = holderOf(container, "of_getspecifiedindex");
        const int inner = sheets.of_getspecifiedindex("0", as_title, ai_xh);
        if (inner >= 1) {
            auo_workspace.of_show(position);
            sheets.of_show(inner);
            return true;
        }
        sheets.of_checkvalue(limit, count);
        if (!of_check_value(2, limit, count)) return false;
        rt::UserObject* workspace = nullptr;
        if (!of_open_userobject(awin_parent, workspace, as_param, as_classname)) return false;
        auo_workspace.of_show(position);
        sheets.of_setchild(workspace, "0", as_title, ai_xh);
        return true;
    }
    auo_workspace.of_checkvalue(limit, count);
    if (!of_check_value(1, limit, count)) return false;
    rt::UserObject* container = nullptr;
    if (!of_open_userobject(awin_parent, container, "", "uo_x_sheets")) return false;
    rt::UserObject* workspace = nullptr;
    if (!of_open_userobject(awin_parent, workspace, as_param, as_classname)) {
        of_close_userobject(&awin_parent, container);
        return false;
    }
    uo_x_ancestor& sheets = piece(container, "of_initial");
    sheets.of_initial(1, true, as_title, ii_no1_textsize, il_no1_textcolor, il_no1_backcolor, ii_no1_alignment);
    auo_workspace.of_setchild(container, "1", as_title, ai_xh);
    sheets.of_setchild(workspace, "0", as_title, ai_xh);
    piece(workspace, "of_setparent").of_setparent(container);
    sheets.of_setparent(&auo_workspace);
    return true;
}

bool nvo_x_workspace::of_open_sheet(rt::Window& awin_parent, uo_x_workspace& auo_workspace,
                                    const std::optional<std::string>& as_lx, const std::string& as_title,
                                    const std::string& as_classname, const std::string& as_param)
{
    int number = 0;
    if (as_lx == "1") {
        number = -1;
    } else if (as_lx == "2") {
        number = 0;
        if (auo_workspace.of_getactivatedindex() < 1) return false;
    } else {
        return false;
    }
    const int position = auo_workspace.of_getspecifiedindex(*as_lx, as_title, number);
    if (position < 1) return true;
    rt::Control* entry = auo_workspace.ido_activeuo(position);
    uo_x_slotholder& holder = holderOf(entry, "of_getspecifiedindex");
    const int inner = holder.of_getspecifiedindex(*as_lx, as_title, number);
    if (inner >= 1) {
        auo_workspace.of_show(position);
        holder.of_show(inner);
        return true;
    }
    int limit = 0, count = 0;
    holder.of_checkvalue(limit, count);
    if (!of_check_value(2, limit, count)) return false;
    rt::UserObject* sheet = nullptr;
    if (!of_open_userobject(awin_parent, sheet, "", "uo_x_sheet")) return false;
    rt::UserObject* workspace = nullptr;
    if (!of_open_userobject(awin_parent, workspace, as_param, as_classname)) {
        of_close_userobject(&awin_parent, sheet);
        return false;
    }
    uo_x_ancestor& single = piece(sheet, "of_initial");
    single.of_initial(2, true, as_title, ii_no2_textsize, il_no2_textcolor, il_no2_backcolor, ii_no2_alignment);
    holder.of_setchild(sheet, *as_lx, as_title, number);
    single.of_setchild(workspace, *as_lx, as_title, number);
    piece(workspace, "of_setparent").of_setparent(sheet);
    single.of_setparent(entry);
    return true;
}

bool nvo_x_workspace::of_open_userobject(rt::Window& awin_parent, rt::UserObject*& ado_object,
                                         const std::string& as_param, const std::string& as_classname)
{
    if (!of_check_class(as_classname)) return false;
    // A failure while the object opens is this operation's false, not a
    // system error.
    try {
        ado_object = awin_parent.openuserobject(as_classname, as_param);
        if (!ado_object) throw rt::RuntimeError(rt::kErrNullObject, "Null object reference");
        ado_object->setVisible(false);
    } catch (...) {
        return false;
    }
    return true;
}

bool nvo_x_workspace::of_close_userobject(rt::Window* awin_parent, rt::Control* ado_object)
{
    if (!awin_parent || !ado_object) return false;
    const auto& owned = awin_parent->userObjects();
    const auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& u) { return u.get() == ado_object; });
    if (it == owned.end()) return false;
    rt::UserObject* uo = it->get();
    uo->setVisible(false);
    return awin_parent->closeuserobject(uo) == 1;
}

bool nvo_x_workspace::of_check_class(const std::string& as_classname)
{
    if (rt::userObjectClassExists(as_classname)) return true;
    missingClass(as_classname);
    return false;
}

} // namespace frm
