#pragma once
// The narrow button that stands in for the dock bar while the dock bar is
// closed: a white rounded rectangle with the caption "功能导航"; a click
// anywhere on it asks the main window to show the dock bar again.
#include "base/uo_statictext.h"
#include "base/uo_x_ancestor.h"
#include "frame/furniture/drawn_shapes.h"

class uo_x_button_dockbar : public uo_x_ancestor {
public:
    uo_x_button_dockbar(rt::Object& owner, std::string name);

    uo_statictext st_1;
    frm::RoundRectangle rr_1;

    void of_resize() override;
    // Passes the click to the parent's of_clicked.
    void of_clicked();
};

class uo_x_dockbar_button : public uo_x_ancestor {
public:
    uo_x_dockbar_button(rt::Object& owner, std::string name);

    uo_x_button_dockbar uo_1;

    void of_resize() override;
    // Asks the main window for its layout state 0 (the dock bar shown).
    void of_clicked();

private:
    QWidget* border_ = nullptr;
};
