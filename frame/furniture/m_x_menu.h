#pragma once
// A menu bar for a main window of the frame: 文件 with the exit command and
// 帮助 with technical support and about. No window of the system attaches it.
#include "base/m_ancestor.h"

namespace rt {
class Window;
}

class m_x_menu : public m_ancestor {
public:
    m_x_menu();

    rt::MenuItem& m_文件;
    rt::MenuItem& m_退出系统;
    rt::MenuItem& m_帮助;
    rt::MenuItem& m_技术支持;
    rt::MenuItem& m_0;
    rt::MenuItem& m_关于系统;

    // The window that carries the menu bar, which the exit item closes.
    rt::Window* parentwindow = nullptr;

    static rt::MenuStyle itemStyle();
};
