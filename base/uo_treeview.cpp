#include "base/uo_treeview.h"

#include "base/system_colors.h"
#include "base/wrapper_font.h"

uo_treeview::uo_treeview(rt::Object& owner, std::string name) : rt::TreeView(owner, std::move(name))
{
    resize(549, 476);
    setFont(wrapperFont());
    setTextColor(sysWindowText());
}
