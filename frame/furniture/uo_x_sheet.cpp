#include "frame/furniture/uo_x_sheet.h"

#include "frame/furniture/uo_x_slotholder.h"

uo_x_sheet::uo_x_sheet(rt::Object& owner, std::string name) : uo_x_ancestor(owner, std::move(name)), uo_1(*this, "uo_1")
{
    uo_1.setPosition(0, 0);
    uo_1.setTabOrder(10);
}

uo_x_sheet::~uo_x_sheet()
{
    if (auto* uo = dynamic_cast<rt::UserObject*>(ido_activeuo.get())) of_closeuserobject(uo);
}

void uo_x_sheet::of_setchild(rt::Control* ado_activeuo, const std::string&, const std::string& as_title, int ai_xh)
{
    frm::LiveRef ref(ado_activeuo);
    if (!ref) return;
    {
        frm::NoRedraw hold(*this);
        ido_activeuo = ref;
        is_title = as_title;
        ii_xh = ai_xh;
        ado_activeuo->setVisible(true);
        frm::byName<uo_x_ancestor>(ado_activeuo, "of_show").of_show(true);
    }
    of_resize();
}

void uo_x_sheet::of_setparent(rt::Control* ado_parent) { ido_parent = frm::LiveRef(ado_parent); }

void uo_x_sheet::of_show(bool ab_show)
{
    if (rt::Control* o = ido_activeuo.get()) o->setVisible(ab_show);
}

void uo_x_sheet::of_initial(int ai_no, bool ab_close, const std::string& as_title, int ai_textsize, long al_textcolor,
                            long al_backcolor, int ai_alignment)
{
    frm::NoRedraw hold(*this);
    uo_1.of_initial(ai_no, ab_close, as_title, ai_textsize, al_textcolor, al_backcolor, ai_alignment);
    frm::setCodeBackColor(*this, al_backcolor);
}

void uo_x_sheet::of_resize()
{
    const int h = uo_1.height();
    uo_1.place(4, 4, width() - 8, h);
    uo_1.of_resize();
    if (rt::Control* o = ido_activeuo.get()) o->place(x(), y() + h + 12, width(), height() - h - 12);
}

void uo_x_sheet::of_close()
{
    if (rt::Control* p = ido_parent.get()) frm::byName<uo_x_slotholder>(p, "of_close").of_close(0);
}

bool uo_x_sheet::of_addsheet(int ai_no, bool ab_close, const std::string& as_title, int ai_textsize,
                             long al_textcolor, long al_backcolor, int ai_alignment, int ai_xh,
                             const std::string& as_classname, const std::string& as_param)
{
    bool opened = false;
    {
        frm::NoRedraw hold(*this);
        rt::UserObject* uo = nullptr;
        opened = of_openuserobject(uo, as_param, as_classname);
        if (opened && uo) {
            auto& piece = frm::byName<uo_x_ancestor>(uo, "of_setparent");
            piece.of_setparent(this);
            piece.of_initial(ai_no, ab_close, as_title, ai_textsize, al_textcolor, al_backcolor, ai_alignment);
            piece.of_resize();
            // The opened object becomes the hosted one, placed like every
            // hosted object in the frame window's coordinates, so that the
            // layout, showing and the destructor reach it.
            if (rt::Window* w = of_getparentwindow(this, true)) uo->setNativeParent(w->widget());
            uo->setVisible(true);
            ido_activeuo = frm::LiveRef(uo);
            is_title = as_title;
            ii_xh = ai_xh;
        }
    }
    of_resize();
    return opened;
}
