#pragma once
// The system's command button: the Chinese body font "宋体" at 9 points and the
// system colours; the placing window's own values override these presets.
#include "runtime/gui/controls.h"

class uo_commandbutton : public rt::CommandButton {
public:
    uo_commandbutton(rt::Object& owner, std::string name);
};
