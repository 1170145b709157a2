#pragma once
// The wait pop-up shown while long work runs: one picture, no buttons; the
// window that opened it closes it.
#include "base/uo_picture.h"
#include "base/w_ancestor.h"

#include <string>

class w_public_wait : public w_ancestor {
public:
    w_public_wait();
    uo_picture p_1;

protected:
    // The same window under another program's class name.
    explicit w_public_wait(std::string className);
};
