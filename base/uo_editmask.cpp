#include "base/uo_editmask.h"

#include "base/system_colors.h"
#include "base/wrapper_font.h"

uo_editmask::uo_editmask(rt::Object& owner, std::string name) : rt::EditMask(owner, std::move(name))
{
    resize(402, 84);
    setFont(wrapperFont());
    setText("none");
    setTextColor(sysWindowText());
}
