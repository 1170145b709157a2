#include "base/uo_ancestor.h"

#include "base/system_colors.h"

uo_ancestor::uo_ancestor(rt::Object& owner, std::string name) : rt::UserObject(owner, std::move(name))
{
    resize(571, 600);
    setBackColor(sysButtonFace());
    setText("none");
}
