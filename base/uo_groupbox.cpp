#include "base/uo_groupbox.h"

#include "base/system_colors.h"
#include "base/wrapper_font.h"

uo_groupbox::uo_groupbox(rt::Object& owner, std::string name) : rt::GroupBox(owner, std::move(name))
{
    resize(480, 300);
    setFont(wrapperFont());
    setText("none");
    setTextColor(sysWindowText());
    setBackColor(sysButtonFace());
}
