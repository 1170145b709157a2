#pragma once
// The frame's flat toolbar: the item base every toolbar item derives from,
// the etched separator, the picture-and-caption button and the toolbar
// panel that holds them. No window of the system places them; they stand
// ready for one that does.
#include "base/uo_picture.h"
#include "base/uo_statictext.h"
#include "base/uo_x_ancestor.h"
#include "runtime/dwdef.h"

#include <string>
#include <vector>

namespace rt {
class Window;
}

namespace frm {

// A line control that keeps its colour code and thickness as set.
class PaneLine : public rt::Line {
public:
    PaneLine(rt::Object& owner, std::string name) : rt::Line(owner, std::move(name)) {}
    void setLineColor(long code);
    long linecolor() const { return color_; }
    void setLineThickness(int units);
    int linethickness() const { return thickness_; }
    // Moves one coordinate, keeping the other three.
    void setBeginX(int v) { setEnds(v, beginY(), endX(), endY()); }
    void setBeginY(int v) { setEnds(beginX(), v, endX(), endY()); }
    void setEndX(int v) { setEnds(beginX(), beginY(), v, endY()); }
    void setEndY(int v) { setEnds(beginX(), beginY(), endX(), v); }
private:
    long color_ = 0;
    int thickness_ = 1;
};

// What a toolbar offers the buttons placed on it.
class ToolbarClickSink {
public:
    virtual ~ToolbarClickSink() = default;
    virtual void of_clicked(const std::string& as_item) = 0;
};

} // namespace frm

class uo_x_toolbar_obj : public uo_x_ancestor {
public:
    uo_x_toolbar_obj(rt::Object& owner, std::string name);
    void of_resize() override {}
    virtual void of_setenabled(bool /*b*/) {}
    virtual void of_setheight(int /*ai_height*/) {}
};

class uo_x_toolbar_space : public uo_x_toolbar_obj {
public:
    uo_x_toolbar_space(rt::Object& owner, std::string name);
    frm::PaneLine ln_1;
    frm::PaneLine ln_2;
    // The groove follows the height: it ends 24 above the bottom edge.
    void of_resize() override;
};

class uo_x_toolbar_button : public uo_x_toolbar_obj {
public:
    uo_x_toolbar_button(rt::Object& owner, std::string name);

    bool button_enabled = true;
    bool ib_mousein = false;
    std::string is_caption;
    std::string is_picturename;

    frm::PaneLine ln_top;
    frm::PaneLine ln_left;
    frm::PaneLine ln_right;
    uo_statictext st_caption;
    uo_picture p_1;
    frm::PaneLine ln_bottom;

    long backcolor() const { return backcolor_; }
    void setBackcolor(long code);
    // Whether the picture shows with inverted colours (the disabled look).
    bool pictureInverted() const { return invert_; }
    unsigned long captionColor() const { return captionColor_; }

    void of_drawborder(const std::string& as_type);
    void of_setenabled(bool b) override;
    void of_setsize();
    void of_initial(const std::string& as_caption, const std::string& as_picturename, bool ab_button_enabled);
    using uo_x_toolbar_obj::of_initial;
    void of_drawdisabled();

    // Events.
    long lbuttondown();
    long lbuttonup();
    long button_clicked();
    void ue_mousein();
    void ue_mouseout();
    long paint();

private:
    void setCaptionColor(unsigned long code);
    void setInvert(bool on);
    long backcolor_ = 12632256;
    unsigned long captionColor_ = 0;
    bool invert_ = false;
};

class uo_x_toolbar : public uo_x_ancestor, public frm::ToolbarClickSink {
public:
    uo_x_toolbar(rt::Object& owner, std::string name);

    std::string textalign = "bottom";
    int picturesize = 16;
    long il_space = 3;
    std::vector<uo_x_toolbar_obj*> buttons;
    rt::Window* iw_parent = nullptr;

    frm::PaneLine ln_1;
    frm::PaneLine ln_2;
    frm::PaneLine ln_3;
    frm::PaneLine ln_4;

    void of_getparentwin();
    void of_setstyle(const std::string& as_textalign, int ai_size, long al_bkcolor);
    void of_resize() override {}
    void of_clicked(const std::string& /*as_item*/) override {}
    virtual void of_setenabled(const std::string& /*as_id*/, bool /*ab_enabled*/) {}

    long backcolor() const { return backcolor_; }

private:
    long backcolor_ = 67108864;
};

// The item-definition view: one row per toolbar item, filled by its user.
rt::DataWindowDefPtr d_x_toolbar_view();
