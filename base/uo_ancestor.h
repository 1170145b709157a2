#pragma once
// Ancestor of the visual user objects: a panel with the common size and look.
#include "runtime/gui/controls.h"

class uo_ancestor : public rt::UserObject {
public:
    uo_ancestor(rt::Object& owner, std::string name);
};
