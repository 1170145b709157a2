#include "frame/furniture/uo_x_toolbar.h"

#include "base/uo_toolbar.h"
#include "frame/furniture/pane_host.h"
#include "runtime/text.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace frm {

void PaneLine::setLineColor(long code)
{
    color_ = code;
    setTextColor(codeRgb(code));
    widget()->update();
}

void PaneLine::setLineThickness(int units)
{
    thickness_ = units;
    setPenWidth(units);
    setEnds(beginX(), beginY(), endX(), endY());
}

} // namespace frm

namespace {

constexpr long kWhite = 16777215;
constexpr long kGrey = 8421504;

// The button's mouse: presses and releases of the left button, the pointer
// coming and going, and the repaint.
class ButtonMouse : public QObject {
public:
    explicit ButtonMouse(uo_x_toolbar_button& b) : QObject(b.widget()), b_(b) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) b_.lbuttondown();
            return false;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) b_.lbuttonup();
            return false;
        case QEvent::Enter:
            if (b_.button_enabled && !b_.ib_mousein) {
                b_.ib_mousein = true;
                b_.ue_mousein();
            }
            return false;
        case QEvent::Leave:
            if (b_.button_enabled && b_.ib_mousein) {
                b_.ib_mousein = false;
                b_.ue_mouseout();
            }
            return false;
        case QEvent::Paint: b_.paint(); return false;
        default: return false;
        }
    }
private:
    uo_x_toolbar_button& b_;
};

} // namespace

uo_x_toolbar_obj::uo_x_toolbar_obj(rt::Object& owner, std::string name) : uo_x_ancestor(owner, std::move(name))
{
    resize(361, 300);
}

// --- separator ----------------------------------------------------------------------

uo_x_toolbar_space::uo_x_toolbar_space(rt::Object& owner, std::string name)
    : uo_x_toolbar_obj(owner, std::move(name)), ln_1(*this, "ln_1"), ln_2(*this, "ln_2")
{
    resize(18, 300);
    const struct { frm::PaneLine& l; int x; long colour; } lines[] = {{ln_1, 5, 268435456}, {ln_2, 9, 1073741824}};
    for (const auto& l : lines) {
        l.l.setLineThickness(4);
        l.l.setEnds(l.x, 12, l.x, 276);
        l.l.setLineColor(l.colour);
    }
}

void uo_x_toolbar_space::of_resize()
{
    frm::NoRedraw hold(*this);
    ln_1.setEndY(height() - 24);
    ln_2.setEndY(ln_1.endY());
}

// --- button -------------------------------------------------------------------------

uo_x_toolbar_button::uo_x_toolbar_button(rt::Object& owner, std::string name)
    : uo_x_toolbar_obj(owner, std::move(name)), ln_top(*this, "ln_top"), ln_left(*this, "ln_left"),
      ln_right(*this, "ln_right"), st_caption(*this, "st_caption"), p_1(*this, "p_1"), ln_bottom(*this, "ln_bottom")
{
    resize(361, 284);
    setBackcolor(12632256);
    ln_top.setLineThickness(6);
    ln_top.setEnds(5, 0, 361, 0);
    ln_top.setLineColor(kWhite);
    ln_left.setLineThickness(6);
    ln_left.setEnds(0, 0, 0, 300);
    ln_left.setLineColor(kWhite);
    ln_right.setLineThickness(8);
    ln_right.setEnds(357, 4, 357, 300);
    ln_right.setLineColor(kGrey);
    ln_bottom.setLineThickness(8);
    ln_bottom.setEnds(9, 280, 361, 280);
    ln_bottom.setLineColor(kGrey);

    st_caption.place(23, 212, 325, 64);
    frm::setTextSize(st_caption, -11);
    setCaptionColor(0);
    st_caption.setBackColor(codeRgb(12632256));
    st_caption.setAlignment(rt::Alignment::Center);
    st_caption.setText("");
    p_1.setOriginalSize(false);
    p_1.place(64, 12, 238, 196);
    // Caption and picture stay disabled so that the pointer's input over them
    // is the button's own.
    for (rt::Control* part : {static_cast<rt::Control*>(&st_caption), static_cast<rt::Control*>(&p_1)}) {
        part->setEnabled(false);
        part->widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    widget()->setAttribute(Qt::WA_Hover);
    widget()->installEventFilter(new ButtonMouse(*this));
}

void uo_x_toolbar_button::setBackcolor(long code)
{
    backcolor_ = code;
    frm::setCodeBackColor(*this, code);
}

void uo_x_toolbar_button::setCaptionColor(unsigned long code)
{
    captionColor_ = code;
    frm::setCodeTextColor(st_caption, long(code));
}

void uo_x_toolbar_button::setInvert(bool on)
{
    invert_ = on;
    auto* label = static_cast<QLabel*>(p_1.widget());
    p_1.setPicture(p_1.pictureName());
    if (!on) return;
    QPixmap pm = label->pixmap();
    if (pm.isNull()) return;
    QImage img = pm.toImage();
    img.invertPixels();
    label->setPixmap(QPixmap::fromImage(img));
}

void uo_x_toolbar_button::of_drawborder(const std::string& as_type)
{
    long top, left, bottom, right;
    if (as_type == "down") top = left = kGrey, bottom = right = kWhite;
    else if (as_type == "flat") top = left = bottom = right = backcolor_;
    else if (as_type == "up") top = left = kWhite, bottom = right = kGrey;
    else return;
    ln_top.setLineColor(top);
    ln_left.setLineColor(left);
    ln_bottom.setLineColor(bottom);
    ln_right.setLineColor(right);
}

void uo_x_toolbar_button::of_setenabled(bool b)
{
    button_enabled = b;
    if (button_enabled) {
        setCaptionColor(0);
        p_1.setVisible(true);
        setInvert(false);
    } else {
        of_drawdisabled();
    }
}

void uo_x_toolbar_button::of_drawdisabled()
{
    setCaptionColor(kGrey);
    p_1.setEnabled(false);
    if (!invert_) setInvert(true);
}

void uo_x_toolbar_button::of_setsize()
{
    const int W = width(), H = height();
    ln_top.setEnds(3, 2, W - 3, 2);
    ln_bottom.setEnds(ln_top.beginX(), H - 4, W - 3, H - 4);
    ln_left.setEnds(ln_top.beginX(), ln_top.beginY(), ln_top.beginX(), H - 4);
    ln_right.setEnds(W - 4, ln_left.beginY(), W - 4, H);
}

void uo_x_toolbar_button::of_initial(const std::string& as_caption, const std::string& as_picturename,
                                     bool ab_button_enabled)
{
    is_caption = rt::trim(as_caption);
    st_caption.setText(is_caption);
    is_picturename = rt::trim(as_picturename);
    p_1.setPicture(is_picturename);
    button_enabled = ab_button_enabled;
    of_setsize();
    of_setenabled(button_enabled);
    of_drawborder("flat");
}

long uo_x_toolbar_button::lbuttondown()
{
    if (button_enabled) of_drawborder("down");
    return 0;
}

long uo_x_toolbar_button::lbuttonup() { return button_clicked(); }

long uo_x_toolbar_button::button_clicked()
{
    of_drawborder("flat");
    if (button_enabled) frm::byName<frm::ToolbarClickSink>(owner(), "of_clicked").of_clicked(is_caption);
    return 0;
}

void uo_x_toolbar_button::ue_mousein() { of_drawborder("up"); }
void uo_x_toolbar_button::ue_mouseout() { of_drawborder("flat"); }

long uo_x_toolbar_button::paint()
{
    // The disabled look again at every paint; a look already in place is
    // left alone, so that applying it asks for no further paint.
    if (!button_enabled && (captionColor_ != static_cast<unsigned long>(kGrey) || !invert_)) of_drawdisabled();
    return 0;
}

// --- toolbar ----------------------------------------------------------------------------

uo_x_toolbar::uo_x_toolbar(rt::Object& owner, std::string name)
    : uo_x_ancestor(owner, std::move(name)), ln_1(*this, "ln_1"), ln_2(*this, "ln_2"), ln_3(*this, "ln_3"),
      ln_4(*this, "ln_4")
{
    resize(1152, 300);
    setText("");
    raiseToolbarPanel(*this, codeColor(backcolor_));
    layToolbarGrip(ln_1, ln_2, ln_3, ln_4);
    const struct { frm::PaneLine& l; long code; int thickness; } grip[] = {
        {ln_1, 31910120, 8}, {ln_2, 8421504, 4}, {ln_3, 16777215, 4}, {ln_4, 8421504, 4}};
    for (const auto& g : grip) {
        g.l.setLineThickness(g.thickness);
        g.l.setLineColor(g.code);
    }
    of_getparentwin();
}

void uo_x_toolbar::of_getparentwin()
{
    // Every holder between the toolbar and its window is a user object.
    rt::Object* current = owner();
    while (current && !current->isWindow()) current = current->owner();
    iw_parent = static_cast<rt::Window*>(current);
}

void uo_x_toolbar::of_setstyle(const std::string& as_textalign, int ai_size, long al_bkcolor)
{
    textalign = as_textalign;
    picturesize = ai_size;
    backcolor_ = al_bkcolor;
    frm::setCodeBackColor(*this, al_bkcolor);
    raiseToolbarPanel(*this, codeColor(al_bkcolor));
}

// --- item-definition view ---------------------------------------------------------

namespace {

rt::DataWindowDefPtr makeToolbarView()
{
    struct Col { const char* name; int length; const char* caption; int x, width; };
    // length 0: a long column
    static constexpr Col cols[] = {
        {"name", 255, "Name", 14, 169},           {"code", 255, "Code", 197, 160},
        {"cmdtype", 10, "Cmdtype", 370, 247},     {"visible", 10, "Visible", 631, 229},
        {"enabled", 10, "Enabled", 873, 256},     {"text", 255, "Text", 1143, 165},
        {"textsize", 0, "Textsize", 1321, 265},   {"textcolor", 0, "Textcolor", 1600, 265},
        {"textalign", 10, "Textalign", 1879, 293}, {"picturename", 255, "Picturename", 2185, 379},
        {"picturesize", 0, "Picturesize", 2578, 366}, {"backcolor", 0, "Backcolor", 2958, 297},
        {"classname", 255, "Classname", 3269, 302}, {"param", 255, "Param", 3584, 206},
        {"user", 10, "User", 3803, 165},           {"limit", 10, "Limit", 3982, 183},
        {"other", 255, "Other", 4178, 187},
    };
    rt::DataWindowDef d;
    d.name = "d_x_toolbar_view";
    d.presentation = rt::Presentation::Tabular;
    d.bands = {{"header", 72, ""}, {"detail", 84, ""}, {"summary", 0, ""}, {"footer", 0, ""}};
    rt::FontDef font;
    font.face = "宋体";
    font.size = 9;
    for (const Col& c : cols) {
        d.columns.push_back(c.length ? rt::ColumnDef::text(c.name, c.length) : rt::ColumnDef::integer(c.name));
        rt::ObjectDef heading = rt::ObjectDef::label(std::string(c.name) + "_t", "header", c.caption, c.x, 8, c.width, 56);
        rt::ObjectDef field = rt::ObjectDef::column(c.name, "detail", c.x, 8, c.width, 68);
        for (rt::ObjectDef* o : {&heading, &field}) {
            o->withFont(font);
            o->color = "33554432";
            o->background = "536870912";
            d.objects.push_back(*o);
        }
    }
    return rt::makeDef(std::move(d));
}

} // namespace

rt::DataWindowDefPtr d_x_toolbar_view()
{
    static const rt::DataWindowDefPtr def = makeToolbarView();
    return def;
}
