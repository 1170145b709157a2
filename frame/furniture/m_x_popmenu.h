#pragma once
// The frame's small tools menu under the message bar: lock, calculator,
// text editor, a hidden calendar item, about, exit.
#include "base/m_ancestor.h"

namespace rt {
class Window;
}

class m_x_popmenu : public m_ancestor {
public:
    m_x_popmenu();

    rt::MenuItem& m_锁定系统;
    rt::MenuItem& m_计算器;
    rt::MenuItem& m_记事本;
    rt::MenuItem& m_万年历;
    rt::MenuItem& m_关于;
    rt::MenuItem& m_2;
    rt::MenuItem& m_退出系统;

    // The window the menu pops up on, which its exit item closes.
    rt::Window* parentwindow = nullptr;

    // The style each item of this menu carries.
    static rt::MenuStyle itemStyle();
};

// Shared by both frame menus: the exit question, then the closing of the
// menu's window on Yes.
void askAndCloseWindow(rt::Window* parentwindow);
// Opens a window of the frame by its class name as a modal child of `parent`.
void openFrameWindow(const std::string& className, rt::Window* parent);
