#include "base/uo_multilineedit.h"

#include "base/system_colors.h"
#include "base/wrapper_font.h"

uo_multilineedit::uo_multilineedit(rt::Object& owner, std::string name) : rt::MultiLineEdit(owner, std::move(name))
{
    resize(480, 300);
    setFont(wrapperFont());
    setText("none");
    setTextColor(sysWindowText());
}
