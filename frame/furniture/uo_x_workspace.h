#pragma once
// The work area of the frame's main window: the workspace objects the
// navigation opens, one shown at a time over a stretched background picture,
// switched and closed on the main window's request.
#include "base/uo_picture.h"
#include "frame/furniture/uo_x_slotholder.h"

class uo_x_workspace : public uo_x_slotholder {
public:
    uo_x_workspace(rt::Object& owner, std::string name);

    uo_picture p_back;

    // Asks the main window to close its current workspace; the window's
    // controller answers with of_close(0).
    void of_close() override;
    using uo_x_slotholder::of_close;

protected:
    void layoutOwn() override;
    QRect entryArea() const override;
};
