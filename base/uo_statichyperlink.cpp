#include "base/uo_statichyperlink.h"

#include <QWidget>

#include "base/system_colors.h"
#include "base/wrapper_font.h"

uo_statichyperlink::uo_statichyperlink(rt::Object& owner, std::string name) : rt::StaticText(owner, std::move(name))
{
    resize(402, 48);
    rt::FontSpec f = wrapperFont();
    f.underline = true;
    setFont(f);
    setText("none");
    setTextColor(sysLinkColor());
    setBackColor(sysButtonFace());
    widget()->setCursor(Qt::PointingHandCursor);
    widget()->setFocusPolicy(Qt::NoFocus);
}
