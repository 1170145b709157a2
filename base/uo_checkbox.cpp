#include "base/uo_checkbox.h"

#include "base/system_colors.h"
#include "base/wrapper_font.h"

uo_checkbox::uo_checkbox(rt::Object& owner, std::string name) : rt::CheckBox(owner, std::move(name))
{
    resize(402, 60);
    setFont(wrapperFont());
    setText("none");
    setTextColor(sysWindowText());
    setBackColor(sysButtonFace());
}
