#include "transfer/client/wait_shown.h"

#include "device/w_public_wait.h"
#include "runtime/gui/application.h"

namespace fitransfer {

w_public_wait& publicWait()
{
    // Made once and kept for the program's life, as the run time keeps it.
    static w_public_wait* wait = [] {
        rt::ensureApplication();
        return new w_public_wait();
    }();
    return *wait;
}

WaitShown::WaitShown(bool on) : WaitShown(on, on ? &publicWait() : nullptr) {}

WaitShown::WaitShown(bool on, rt::Window* window) : on_(on), window_(window)
{
    if (!on_)
        return;
    previous_ = rt::setpointer(rt::Pointer::HourGlass);
    if (window_)
        rt::open(*window_);
}

void WaitShown::end()
{
    if (!on_)
        return;
    on_ = false;
    if (window_)
        rt::close(*window_);
    rt::setpointer(previous_);
}

} // namespace fitransfer
