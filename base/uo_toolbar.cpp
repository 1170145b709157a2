#include "base/uo_toolbar.h"

#include "base/system_colors.h"

#include <QWidget>

namespace {
constexpr unsigned kGrey = 0x808080;
constexpr unsigned kWhite = 0xFFFFFF;
}  // namespace

uo_toolbar::uo_toolbar(rt::Object& owner, std::string name)
    : uo_ancestor(owner, std::move(name)), ln_1(*this, "ln_1"), ln_2(*this, "ln_2"), ln_3(*this, "ln_3"),
      ln_4(*this, "ln_4")
{
    resize(4498, 304);
    setText("");
    raiseToolbarPanel(*this, QColor(sysButtonFace()));
    layToolbarGrip(ln_1, ln_2, ln_3, ln_4);
    for (rt::Line* l : {&ln_1, &ln_2, &ln_3, &ln_4}) l->setVisible(false);
    widget()->lower();
}

void raiseToolbarPanel(rt::UserObject& strip, const QColor& background)
{
    // The selector keeps the border off the buttons on the strip.
    QWidget* panel = strip.widget();
    panel->setObjectName("uo_toolbar_panel");
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet(QString("QWidget#uo_toolbar_panel { border: 2px outset palette(button); background: %1; }")
                             .arg(background.name()));
}

void layToolbarGrip(rt::Line& ln_1, rt::Line& ln_2, rt::Line& ln_3, rt::Line& ln_4)
{
    const struct { rt::Line& l; unsigned colour; int width; int x; } lines[] = {
        {ln_1, 0xE8E8E6 /* red 232, green 232, blue 230 */, 8, 9}, {ln_2, kGrey, 4, 14}, {ln_3, kWhite, 4, 23}, {ln_4, kGrey, 4, 27},
    };
    for (const auto& l : lines) {
        l.l.setPenWidth(l.width);
        l.l.setEnds(l.x, 20, l.x, 268);
        l.l.setTextColor(l.colour);
    }
}

uo_toolbar_button::uo_toolbar_button(rt::Object& owner, std::string name) : uo_picturebutton(owner, std::move(name))
{
    resize(361, 284);
    setText("");
    rt::FontSpec f = font();
    f.points = 12;
    setFont(f);
    setOriginalSize(false);
    setBackColor(sysButtonFace());
    widget()->setStyleSheet("text-align: center;");
}

uo_toolbar_space::uo_toolbar_space(rt::Object& owner, std::string name)
    : uo_ancestor(owner, std::move(name)), ln_1(*this, "ln_1"), ln_2(*this, "ln_2")
{
    resize(18, 260);
    setText("");
    ln_1.setEnds(5, 12, 5, 248);
    ln_1.setPenWidth(4);
    ln_1.setTextColor(0x808080);   // application workspace
    ln_2.setEnds(9, 12, 9, 248);
    ln_2.setPenWidth(4);
    ln_2.setTextColor(0xFFFFFF);   // window background
}

void uo_toolbar_space::of_resize()
{
    QWidget* w = widget();
    w->setUpdatesEnabled(false);
    ln_1.setEnds(ln_1.beginX(), ln_1.beginY(), ln_1.endX(), height() - 24);
    ln_2.setEnds(ln_2.beginX(), ln_2.beginY(), ln_2.endX(), ln_1.endY());
    w->setUpdatesEnabled(true);
}

void placeToolbarButton(uo_toolbar_button& b, int x, int tabOrder, const std::string& picture)
{
    b.place(x, uo_toolbar_button::kY, 361, 284);
    b.setTabOrder(tabOrder);
    const std::string base = ".\\image\\pb_" + picture;
    b.setPictures(base + "1.jpg", base + "2.jpg");
}
