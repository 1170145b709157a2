#pragma once
// The hour-glass pointer and the program's one wait window for the life of
// a scope, when asked for.
#include "runtime/gui/window.h"

class w_public_wait;

namespace fitransfer {

w_public_wait& publicWait();

class WaitShown {
public:
    explicit WaitShown(bool on);
    // `window` is the program's own wait window; none: the hourglass only.
    WaitShown(bool on, rt::Window* window);
    ~WaitShown() { end(); }
    WaitShown(const WaitShown&) = delete;
    WaitShown& operator=(const WaitShown&) = delete;
    void end();

private:
    bool on_;
    rt::Window* window_ = nullptr;
    rt::Pointer previous_ = rt::Pointer::Arrow;
};

} // namespace fitransfer
