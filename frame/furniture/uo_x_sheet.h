#pragma once
// One workspace object under a title strip. The object is a sibling of the
// sheet in the frame window, so the sheet places, shows and hides it itself
// and closes it when the sheet goes.
#include "frame/furniture/pane_host.h"
#include "frame/furniture/uo_x_title.h"

class uo_x_sheet : public uo_x_ancestor {
public:
    uo_x_sheet(rt::Object& owner, std::string name);
    ~uo_x_sheet() override;

    uo_x_title uo_1;

    void of_setchild(rt::Control* ado_activeuo, const std::string& as_lx, const std::string& as_title,
                     int ai_xh) override;
    void of_setparent(rt::Control* ado_parent) override;
    void of_show(bool ab_show) override;
    using uo_x_ancestor::of_show;
    void of_initial(int ai_no, bool ab_close, const std::string& as_title, int ai_textsize, long al_textcolor,
                    long al_backcolor, int ai_alignment) override;
    void of_resize() override;
    // Passes the close request to the holder's integer of_close.
    void of_close() override;
    // Opens an object of class `as_classname` with `as_param`, prepares it
    // with the title values and hosts it. False when nothing was opened.
    bool of_addsheet(int ai_no, bool ab_close, const std::string& as_title, int ai_textsize, long al_textcolor,
                     long al_backcolor, int ai_alignment, int ai_xh, const std::string& as_classname,
                     const std::string& as_param);

    rt::Control* hosted() const { return ido_activeuo.get(); }
    rt::Control* parent() const { return ido_parent.get(); }
    const std::string& title() const { return is_title; }
    int number() const { return ii_xh; }

private:
    frm::LiveRef ido_parent;
    frm::LiveRef ido_activeuo;
    std::string is_title;
    int ii_xh = -1;
};
