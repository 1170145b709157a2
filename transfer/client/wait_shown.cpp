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

WaitShown::WaitShown(bool on) : on_(on)
{
    if (!on_)
        return;
    previous_ = rt::setpointer(rt::Pointer::HourGlass);
    rt::open(publicWait());
}

void WaitShown::end()
{
    if (!on_)
        return;
    on_ = false;
    rt::close(publicWait());
    rt::setpointer(previous_);
}

} // namespace fitransfer
