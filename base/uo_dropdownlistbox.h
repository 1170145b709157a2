#pragma once
// The system's drop-down list box; sunken border: the Chinese body font "宋体" at 9 points and the
// system colours; the placing window's own values override these presets.
#include "runtime/gui/controls.h"

class uo_dropdownlistbox : public rt::DropDownListBox {
public:
    uo_dropdownlistbox(rt::Object& owner, std::string name);
};
