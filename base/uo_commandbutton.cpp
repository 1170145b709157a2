#include "base/uo_commandbutton.h"

#include "base/system_colors.h"
#include "base/wrapper_font.h"

uo_commandbutton::uo_commandbutton(rt::Object& owner, std::string name) : rt::CommandButton(owner, std::move(name))
{
    resize(402, 84);
    setFont(wrapperFont());
    setText("none");
}
