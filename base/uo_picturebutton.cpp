#include "base/uo_picturebutton.h"

#include <QWidget>

#include "base/wrapper_font.h"

uo_picturebutton::uo_picturebutton(rt::Object& owner, std::string name) : rt::PictureButton(owner, std::move(name))
{
    resize(402, 168);
    setFont(wrapperFont());
    setText("none");
    setOriginalSize(true);
    widget()->setStyleSheet("text-align: left;");
}
