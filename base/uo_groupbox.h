#pragma once
// The system's group box: the Chinese body font "宋体" at 9 points and the
// system colours; the placing window's own values override these presets.
#include "runtime/gui/controls.h"

class uo_groupbox : public rt::GroupBox {
public:
    uo_groupbox(rt::Object& owner, std::string name);
};
