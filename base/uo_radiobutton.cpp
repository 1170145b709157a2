#include "base/uo_radiobutton.h"

#include "base/system_colors.h"
#include "base/wrapper_font.h"

uo_radiobutton::uo_radiobutton(rt::Object& owner, std::string name) : rt::RadioButton(owner, std::move(name))
{
    resize(402, 60);
    setFont(wrapperFont());
    setText("none");
    setTextColor(sysWindowText());
    setBackColor(sysButtonFace());
}
