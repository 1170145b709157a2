#include "base/uo_listbox.h"

#include "base/system_colors.h"
#include "base/wrapper_font.h"

uo_listbox::uo_listbox(rt::Object& owner, std::string name) : rt::ListBox(owner, std::move(name))
{
    resize(480, 300);
    setFont(wrapperFont());
    setTextColor(sysWindowText());
}
