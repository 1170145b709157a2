#pragma once
// The frame's two kinds of message box: a notice or question titled
// "提示信息" (all with one icon), and an error with the stop icon.
#include "runtime/messagebox.h"

#include <string>

namespace frm {

inline int tipBox(const std::string& text, rt::Buttons buttons = rt::Buttons::OK, int defaultButton = 1)
{
    return rt::messagebox("提示信息", text, rt::Icon::Question, buttons, defaultButton);
}

inline void stopBox(const std::string& title, const std::string& text)
{
    rt::messagebox(title, text, rt::Icon::StopSign, rt::Buttons::OK);
}

} // namespace frm
