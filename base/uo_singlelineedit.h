#pragma once
// The system's single-line entry field; sunken border: the Chinese body font "宋体" at 9 points and the
// system colours; the placing window's own values override these presets.
#include "runtime/gui/controls.h"

class uo_singlelineedit : public rt::SingleLineEdit {
public:
    uo_singlelineedit(rt::Object& owner, std::string name);
};
