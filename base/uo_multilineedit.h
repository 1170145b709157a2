#pragma once
// The system's multi-line entry field; sunken border: the Chinese body font "宋体" at 9 points and the
// system colours; the placing window's own values override these presets.
#include "runtime/gui/controls.h"

class uo_multilineedit : public rt::MultiLineEdit {
public:
    uo_multilineedit(rt::Object& owner, std::string name);
};
