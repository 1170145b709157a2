#pragma once
// The system's check box: the Chinese body font "宋体" at 9 points and the
// system colours; the placing window's own values override these presets.
#include "runtime/gui/controls.h"

class uo_checkbox : public rt::CheckBox {
public:
    uo_checkbox(rt::Object& owner, std::string name);
};
