#pragma once
// Up to 100 workspace objects under one title strip, one shown at a time,
// with the workspace holder's slot protocol. The objects are siblings of the
// container in the frame window; the container closes them when it goes.
#include "frame/furniture/pane_host.h"
#include "frame/furniture/uo_x_slotholder.h"
#include "frame/furniture/uo_x_title.h"

class uo_x_sheets : public uo_x_slotholder {
public:
    uo_x_sheets(rt::Object& owner, std::string name);

    uo_x_title uo_1;

    void of_initial(int ai_no, bool ab_close, const std::string& as_title, int ai_textsize, long al_textcolor,
                    long al_backcolor, int ai_alignment) override;
    // Keeps the holder; an object that no longer exists leaves the old one.
    void of_setparent(rt::Control* ado_parent) override;
    // Passes the close request on to the holder.
    void of_close() override;
    using uo_x_slotholder::of_close;

    rt::Control* parent() const { return ido_parent.get(); }

protected:
    void layoutOwn() override;
    QRect entryArea() const override;
    int layoutLast() const override { return ii_dragobject_max; }

private:
    frm::LiveRef ido_parent;
};
