#pragma once
// The picture strip across the top of the main window: a stretched
// background, the edition's banner, a panel at the right with the tools-menu
// button and the own-password button.
#include "base/uo_picture.h"
#include "base/uo_x_ancestor.h"
#include "frame/furniture/m_x_popmenu.h"

#include <QPoint>

#include <memory>

class uo_x_msgbar : public uo_x_ancestor {
public:
    uo_x_msgbar(rt::Object& owner, std::string name);
    ~uo_x_msgbar() override;

    uo_picture p_1;
    uo_picture p_2;
    uo_picture p_3;
    uo_picture pb_1;
    uo_picture pb_2;
    std::unique_ptr<m_x_popmenu> im_popmenu;

    void of_resize() override;
    // Pops the tools menu up under pb_1.
    long pb_1_clicked();
    // Hides the main window while the own-password window is open.
    long pb_2_clicked();

    // Where pb_1 pops the menu up: layout units of the main window's client area.
    QPoint popupPoint() const;
};
