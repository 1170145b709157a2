#pragma once
// The system's edit mask; sunken border: the Chinese body font "宋体" at 9 points and the
// system colours; the placing window's own values override these presets.
#include "runtime/gui/controls.h"

class uo_editmask : public rt::EditMask {
public:
    uo_editmask(rt::Object& owner, std::string name);
};
