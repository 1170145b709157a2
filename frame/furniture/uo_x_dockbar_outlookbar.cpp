#include "frame/furniture/uo_x_dockbar_outlookbar.h"

#include "frame/furniture/pane_host.h"

uo_x_dockbar_outlookbar::uo_x_dockbar_outlookbar(rt::Object& owner, std::string name)
    : uo_x_ancestor(owner, std::move(name)), dw_1(frm::makeOutlookBar(*this, "dw_1")), uo_1(*this, "uo_1")
{
    resize(485, 424);
    rt::Control& bar = dw_1->control();
    bar.setPosition(bar.x(), 156);
    bar.resize(bar.width(), 224);
    bar.setTabOrder(10);
    dw_1->ue_itemclicked = [this](long row, long iconid, const std::string& objectname,
                                  const std::string& objecttype1, const std::string& triggerorpost) {
        dw_1_ue_itemclicked(row, iconid, objectname, objecttype1, triggerorpost);
    };
}

uo_x_dockbar_outlookbar::~uo_x_dockbar_outlookbar() = default;

void uo_x_dockbar_outlookbar::of_initial(int ai_no, bool ab_close, const std::string& as_title, int ai_textsize,
                                         long al_textcolor, long al_backcolor, int ai_alignment)
{
    uo_1.of_initial(ai_no, ab_close, as_title, ai_textsize, al_textcolor, al_backcolor, ai_alignment);
    frm::setCodeBackColor(*this, al_backcolor);
}

// The outlook bar sits 4 left of the pane's edge and 8 below the strip.
void uo_x_dockbar_outlookbar::of_resize()
{
    const int W = width(), H = height(), h = uo_1.height();
    uo_1.setPosition(4, 4);
    uo_1.resize(W - 8, h);
    uo_1.of_resize();
    dw_1->control().place(-4, h + 12, W, H - h - 16);
}

void uo_x_dockbar_outlookbar::of_close()
{
    frm::byName<frm::FramePaneHost>(owner(), "of_close_outlookbar").of_close_outlookbar();
}

int uo_x_dockbar_outlookbar::of_additem(const std::string& ps_groupname) { return dw_1->of_additem(ps_groupname); }

int uo_x_dockbar_outlookbar::of_additem(const std::string& ps_groupname, const std::string& ps_icontext,
                                        const std::string& ps_iconbitmap, short pl_iconid,
                                        const std::string& ps_objectname, const std::string& ps_objecttype,
                                        const std::string& ps_trigorpost)
{
    return dw_1->of_additem(ps_groupname, ps_icontext, ps_iconbitmap, pl_iconid, ps_objectname, ps_objecttype,
                            ps_trigorpost);
}

int uo_x_dockbar_outlookbar::of_additem(const std::string& ps_groupname, const std::string& ps_icontext,
                                        const std::string& ps_iconbitmap, long pl_iconid)
{
    return dw_1->of_additem(ps_groupname, ps_icontext, ps_iconbitmap, pl_iconid);
}

int uo_x_dockbar_outlookbar::of_additem(const std::string& ps_groupname, const std::string& ps_icontext,
                                        const std::string& ps_iconbitmap, long pl_iconid,
                                        const std::string& ps_objectname, const std::string& ps_objecttype)
{
    return dw_1->of_additem(ps_groupname, ps_icontext, ps_iconbitmap, pl_iconid, ps_objectname, ps_objecttype);
}

int uo_x_dockbar_outlookbar::of_paint() { return dw_1->of_paint(); }

void uo_x_dockbar_outlookbar::of_openuserobject(const std::string& as_objectname)
{
    frm::byName<frm::FramePaneHost>(owner(), "of_open_workspace").of_open_workspace(as_objectname);
}

void uo_x_dockbar_outlookbar::dw_1_ue_itemclicked(long, long, const std::string& objectname,
                                                  const std::string& objecttype1, const std::string&)
{
    if (objectname.empty() || objecttype1.empty()) return;
    if (objecttype1 != "U") return;
    of_openuserobject(objectname);
}
