#pragma once
// The white strip at the bottom of the main window: the logged-in user and
// the moment the strip was built, set once.
#include "base/uo_statictext.h"
#include "base/uo_x_ancestor.h"
#include "runtime/datetime.h"

#include <functional>

class uo_x_statusbar : public uo_x_ancestor {
public:
    uo_x_statusbar(rt::Object& owner, std::string name);

    uo_statictext st_msg;

    void of_resize() override;

    // Where the moment of building is read; the system clock unless a test sets another.
    using Clock = std::function<rt::DateTime()>;
    static void setClock(Clock clock);
};
