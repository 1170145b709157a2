#pragma once
// The navigation pane at the left of the main window: a title strip over the
// outlook bar. It passes the navigation items and the repaint to the outlook
// bar, turns a click on an icon of object type "U" into the opening of that
// workspace, and the strip's close button into closing the pane.
#include "frame/furniture/outlookbar_port.h"
#include "frame/furniture/uo_x_title.h"

#include <memory>

class uo_x_dockbar_outlookbar : public uo_x_ancestor {
public:
    uo_x_dockbar_outlookbar(rt::Object& owner, std::string name);
    ~uo_x_dockbar_outlookbar() override;

    std::unique_ptr<frm::OutlookBarPort> dw_1;
    uo_x_title uo_1;

    void of_initial(int ai_no, bool ab_close, const std::string& as_title, int ai_textsize, long al_textcolor,
                    long al_backcolor, int ai_alignment) override;
    void of_resize() override;
    void of_close() override;
    int of_additem(const std::string& ps_groupname);
    int of_additem(const std::string& ps_groupname, const std::string& ps_icontext, const std::string& ps_iconbitmap,
                   short pl_iconid, const std::string& ps_objectname, const std::string& ps_objecttype,
                   const std::string& ps_trigorpost);
    int of_additem(const std::string& ps_groupname, const std::string& ps_icontext, const std::string& ps_iconbitmap,
                   long pl_iconid);
    int of_additem(const std::string& ps_groupname, const std::string& ps_icontext, const std::string& ps_iconbitmap,
                   long pl_iconid, const std::string& ps_objectname, const std::string& ps_objecttype);
    int of_paint();
    // Asks the main window to open the workspace of a navigation code.
    void of_openuserobject(const std::string& as_objectname);
    using uo_x_ancestor::of_openuserobject;

    // The outlook bar's item click.
    void dw_1_ue_itemclicked(long row, long iconid, const std::string& objectname, const std::string& objecttype1,
                             const std::string& triggerorpost);
};
