#include "frame/furniture/m_x_popmenu.h"

#include "runtime/gui/runtime_error.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"
#include "runtime/process.h"

namespace {

rt::MenuItem& add(rt::Menu& m, const char* name, const char* text, const rt::MenuStyle& style)
{
    rt::MenuItem& i = m.addItem(name, text);
    i.setStyle(style);
    return i;
}

// The tools stand inside the installation folder and start directly, without
// a shell; a missing one starts nothing and shows nothing.
long startTool(const char* relative) { return rt::startProgram(relative, {}); }

} // namespace

void askAndCloseWindow(rt::Window* parentwindow)
{
    if (rt::messagebox("提示信息", "是否要退出系统？", rt::Icon::Question, rt::Buttons::YesNo, 2) != 1) return;
    if (!parentwindow) throw rt::RuntimeError(rt::kErrNullObject, "Null object reference");
    rt::close(*parentwindow);
}

void openFrameWindow(const std::string& className, rt::Window* parent)
{
    std::unique_ptr<rt::Window> w = rt::createWindow(className);
    if (!w) throw rt::RuntimeError(rt::kErrGeneral, "Window class " + className + " not found");
    rt::open(*w, parent);
}

rt::MenuStyle m_x_popmenu::itemStyle()
{
    m_ancestor base("m_ancestor");
    rt::MenuStyle s = base.style();
    s.menuStyle = 1;
    s.textSize = -14;
    s.faceName = "宋体";
    s.bitmapGradient = false;
    return s;
}

m_x_popmenu::m_x_popmenu()
    : m_ancestor("m_x_popmenu"),
      m_锁定系统(add(*this, "m_锁定系统", "锁定系统", [] {
          rt::MenuStyle s = itemStyle();
          s.bitmapBackColor = QColor(39, 132, 210);
          return s;
      }())),
      m_计算器(add(*this, "m_计算器", "计算器", itemStyle())),
      m_记事本(add(*this, "m_记事本", "记事本", itemStyle())),
      m_万年历(add(*this, "m_万年历", "万年历", itemStyle())),
      m_关于(add(*this, "m_关于", "关于", itemStyle())),
      m_2(add(*this, "m_2", "-", itemStyle())),
      m_退出系统(add(*this, "m_退出系统", "退出系统", itemStyle()))
{
    rt::MenuStyle own = style();
    own.menuStyle = 1;
    own.textSize = -14;
    own.faceName = "宋体";
    own.bitmapGradient = false;
    setStyle(own);
    m_万年历.setVisible(false);
    m_万年历.setEnabled(false);

    m_锁定系统.onClicked = [this] {
        openFrameWindow("w_system_locking", parentwindow);
        return 0L;
    };
    m_计算器.onClicked = [] { return startTool(".\\tools\\calc.exe"), 0L; };
    m_记事本.onClicked = [] { return startTool(".\\tools\\notepad.exe"), 0L; };
    m_万年历.onClicked = [] { return startTool(".\\tools\\brenlo.exe"), 0L; };
    m_关于.onClicked = [this] {
        openFrameWindow("w_system_about", parentwindow);
        return 0L;
    };
    m_退出系统.onClicked = [this] {
        askAndCloseWindow(parentwindow);
        return 0L;
    };
}
