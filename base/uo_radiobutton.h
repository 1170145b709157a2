#pragma once
// The system's radio button: the Chinese body font "宋体" at 9 points and the
// system colours; the placing window's own values override these presets.
#include "runtime/gui/controls.h"

class uo_radiobutton : public rt::RadioButton {
public:
    uo_radiobutton(rt::Object& owner, std::string name);
};
