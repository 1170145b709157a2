#pragma once
// The system's list box; sunken border: the Chinese body font "宋体" at 9 points and the
// system colours; the placing window's own values override these presets.
#include "runtime/gui/controls.h"

class uo_listbox : public rt::ListBox {
public:
    uo_listbox(rt::Object& owner, std::string name);
};
