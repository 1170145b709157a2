#include "frame/furniture/uo_x_title.h"

#include "frame/furniture/pane_host.h"

uo_x_title::uo_x_title(rt::Object& owner, std::string name)
    : uo_x_ancestor(owner, std::move(name)), st_1(*this, "st_1"), cb_1(*this, "cb_1")
{
    resize(398, 100);
    st_1.place(0, 0, 251, 72);
    rt::FontSpec f = st_1.font();
    f.points = 11;
    f.weight = 700;
    st_1.setFont(f);
    st_1.setAlignment(rt::Alignment::Left);

    cb_1.place(274, 0, 96, 80);
    cb_1.bringToTop();
    cb_1.setText("x");
    cb_1.captionalign = 1;
    rt::FontSpec bf = cb_1.font();
    bf.points = 11;
    bf.weight = 700;
    cb_1.setFont(bf);
    cb_1.iconok = false;
    cb_1.bordercolor = 9145088;
    cb_1.bordercolorover = 16777215;
    cb_1.bordercolordown = 16777215;
    cb_1.backcolorover = 255;
    cb_1.backcolordown = 238;
    cb_1.fontcolor = 16777215;
    cb_1.constructor();
    // The close request runs behind the click: closing may destroy the
    // holder, and with it this strip and its button, which must not happen
    // inside the button's own handler.
    cb_1.onClicked = [this] {
        cb_1.postCall("clicked", [this] { of_close(); });
        return 0L;
    };
}

void uo_x_title::of_initial(int, bool ab_close, const std::string& as_title, int ai_textsize, long al_textcolor,
                            long al_backcolor, int ai_alignment)
{
    cb_1.setVisible(ab_close);
    cb_1.bordercolor = al_backcolor;
    cb_1.backcolor = al_backcolor;
    if (!ab_close) cb_1.resize(0, cb_1.height());
    st_1.setText(as_title);
    frm::setTextSize(st_1, ai_textsize);
    frm::setCodeTextColor(st_1, al_textcolor);
    frm::setCodeBackColor(st_1, al_backcolor);
    frm::setCodeBackColor(*this, al_backcolor);
    static constexpr rt::Alignment aligned[] = {rt::Alignment::Left, rt::Alignment::Center, rt::Alignment::Right};
    if (ai_alignment >= 1 && ai_alignment <= 3) {
        alignment_ = aligned[ai_alignment - 1];
        st_1.setAlignment(alignment_);
    }
    cb_1.of_paint(0);
}

void uo_x_title::of_resize()
{
    const int W = width(), B = cb_1.width();
    st_1.place(20, 20, W - B - 24, 60);
    cb_1.setPosition(W - B - 8, 12);
    cb_1.ue_resize();
}

void uo_x_title::of_close() { frm::byName<uo_x_ancestor>(owner(), "of_close").of_close(); }
