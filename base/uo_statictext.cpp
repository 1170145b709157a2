#include "base/uo_statictext.h"

#include <QWidget>

#include "base/system_colors.h"
#include "base/wrapper_font.h"

uo_statictext::uo_statictext(rt::Object& owner, std::string name) : rt::StaticText(owner, std::move(name))
{
    resize(402, 48);
    setFont(wrapperFont());
    setText("none");
    setTextColor(sysWindowText());
    setBackColor(sysButtonFace());
    widget()->setFocusPolicy(Qt::NoFocus);   // no focus rectangle
}
