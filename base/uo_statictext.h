#pragma once
// The system's label: the Chinese body font "宋体" at 9 points and the
// system colours; the placing window's own values override these presets.
#include "runtime/gui/controls.h"

class uo_statictext : public rt::StaticText {
public:
    uo_statictext(rt::Object& owner, std::string name);
};
