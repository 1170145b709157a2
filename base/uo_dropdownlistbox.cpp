#include "base/uo_dropdownlistbox.h"

#include "base/system_colors.h"
#include "base/wrapper_font.h"

uo_dropdownlistbox::uo_dropdownlistbox(rt::Object& owner, std::string name) : rt::DropDownListBox(owner, std::move(name))
{
    resize(480, 300);
    setFont(wrapperFont());
    setTextColor(sysWindowText());
}
