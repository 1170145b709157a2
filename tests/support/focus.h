#pragma once
// The control that holds a window's keyboard focus, read from the window
// itself: under load the offscreen platform may not have made the window the
// active one yet, and then no widget has the application's focus although
// the window knows which control gets it.
#include "runtime/gui/controls.h"
#include "runtime/gui/window.h"

#include <QWidget>

#include <string>

namespace fitest {

inline std::string focusedControl(const rt::Window& w)
{
    const QWidget* f = w.widget() ? w.widget()->focusWidget() : nullptr;
    if (!f) return {};
    for (const rt::Control* c : w.controls())
        if (c->widget() == f || c->widget()->isAncestorOf(f)) return c->name();
    return {};
}

inline bool hasFocus(const rt::Control& c)
{
    const rt::Window* w = const_cast<rt::Control&>(c).window();
    return w && focusedControl(*w) == c.name();
}

} // namespace fitest
