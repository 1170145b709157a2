#include "frame/furniture/uo_x_workspace.h"

#include "frame/furniture/pane_host.h"

uo_x_workspace::uo_x_workspace(rt::Object& owner, std::string name)
    : uo_x_slotholder(owner, std::move(name)), p_back(*this, "p_back")
{
    resize(741, 436);
    p_back.setOriginalSize(false);
    p_back.setPosition(160, 84);
    p_back.setPicture(".\\image\\p_系统背景图.jpg");
}

void uo_x_workspace::of_close() { frm::byName<frm::FramePaneHost>(owner(), "of_close_workspace").of_close_workspace(); }

void uo_x_workspace::layoutOwn() { p_back.place(0, 0, width(), height()); }

// Entries share the main window's coordinates and leave a margin of 4 of the
// holder uncovered on every side.
QRect uo_x_workspace::entryArea() const { return QRect(x() + 4, y() + 4, width() - 8, height() - 8); }
