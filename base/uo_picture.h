#pragma once
// The system's picture: shown at its own size, without a focus rectangle and
// without font presets.
#include "runtime/gui/controls.h"

class uo_picture : public rt::Picture {
public:
    uo_picture(rt::Object& owner, std::string name);
};
