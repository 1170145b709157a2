#include "base/uo_picture.h"

#include <QWidget>

uo_picture::uo_picture(rt::Object& owner, std::string name) : rt::Picture(owner, std::move(name))
{
    resize(229, 200);
    setOriginalSize(true);
    widget()->setFocusPolicy(Qt::NoFocus);
}
