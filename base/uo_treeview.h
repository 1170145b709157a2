#pragma once
// The system's tree view; sunken border: the Chinese body font "宋体" at 9 points and the
// system colours; the placing window's own values override these presets.
#include "runtime/gui/controls.h"

class uo_treeview : public rt::TreeView {
public:
    uo_treeview(rt::Object& owner, std::string name);
};
