#pragma once
// Ancestor of every window of the frame and the module program: the common
// size, title and look, and the topmost band that every window joins when it
// opens, before its own opening handling runs.
#include "runtime/gui/window.h"

class w_ancestor : public rt::Window {
public:
    explicit w_ancestor(std::string className);
    long open() override { return 0; }
};
