#include "frame/furniture/uo_x_sheets.h"

uo_x_sheets::uo_x_sheets(rt::Object& owner, std::string name) : uo_x_slotholder(owner, std::move(name)), uo_1(*this, "uo_1")
{
    uo_1.setPosition(0, 0);
    uo_1.setTabOrder(10);
}

void uo_x_sheets::of_initial(int ai_no, bool ab_close, const std::string& as_title, int ai_textsize, long al_textcolor,
                             long al_backcolor, int ai_alignment)
{
    frm::NoRedraw hold(*this);
    uo_1.of_initial(ai_no, ab_close, as_title, ai_textsize, al_textcolor, al_backcolor, ai_alignment);
    frm::setCodeBackColor(*this, al_backcolor);
}

void uo_x_sheets::of_setparent(rt::Control* ado_parent)
{
    frm::LiveRef ref(ado_parent);
    if (ref) ido_parent = ref;
}

void uo_x_sheets::of_close()
{
    if (rt::Control* p = ido_parent.get()) frm::byName<uo_x_ancestor>(p, "of_close").of_close();
}

void uo_x_sheets::layoutOwn()
{
    uo_1.place(4, 4, width() - 8, uo_1.height());
    uo_1.of_resize();
}

// Only the strip is inset; the entries span the container's whole width below it.
QRect uo_x_sheets::entryArea() const
{
    const int h = uo_1.height();
    return QRect(x(), y() + h + 12, width(), height() - h - 12);
}
