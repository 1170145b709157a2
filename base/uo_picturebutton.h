#pragma once
// The system's picture button: a normal and a disabled picture shown at their
// own size, caption aligned left, the wrappers' body font.
#include "runtime/gui/controls.h"

class uo_picturebutton : public rt::PictureButton {
public:
    uo_picturebutton(rt::Object& owner, std::string name);
};
