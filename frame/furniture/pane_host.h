#pragma once
// What the frame's main window offers the panes it places, and how a pane
// reaches an operation of its parent that the pane's class does not name.
//
// The panes call their parent "by name": the operation is looked up in the
// parent's class when the call is made. Here that is a cast to the interface
// that declares the operation; a parent without it is the run time's error
// for a call that finds no function, which ends in the system-error window.
#include "base/system_colors.h"
#include "runtime/gui/controls.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/gui/window.h"

#include <QPointer>
#include <QWidget>

#include <string>

namespace frm {

// The main window's layout and workspace operations.
class FramePaneHost {
public:
    virtual ~FramePaneHost() = default;
    // Layout state 0: the dock bar shown, the dock-bar button hidden.
    virtual void of_show() = 0;
    // Layout state 1: the dock bar hidden, the dock-bar button shown.
    virtual void of_close_outlookbar() = 0;
    // Opens (or switches to) the workspace of a navigation code.
    virtual void of_open_workspace(const std::string& as_classname) = 0;
    // Closes the workspace holder's visible workspace.
    virtual void of_close_workspace() = 0;
};

inline constexpr int kErrNoFunction = 65;

// `target` as the interface that declares `operation`; a missing target or
// one without the operation raises the run-time error.
template <class Interface>
Interface& byName(rt::Object* target, const char* operation)
{
    if (!target) throw rt::RuntimeError(rt::kErrNullObject, "Null object reference");
    if (auto* i = dynamic_cast<Interface*>(target)) return *i;
    throw rt::RuntimeError(kErrNoFunction, std::string("Error calling function ") + operation + " of " + target->name());
}

// A reference to an object that may be destroyed behind the holder's back:
// it yields the object only while it exists.
class LiveRef {
public:
    LiveRef() = default;
    explicit LiveRef(rt::Control* c) : object_(c), alive_(c ? c->widget() : nullptr) {}
    rt::Control* get() const { return alive_ ? object_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
private:
    rt::Control* object_ = nullptr;
    QPointer<QWidget> alive_;
};

// Suspends an object's drawing for the scope (the run time's setredraw).
class NoRedraw {
public:
    explicit NoRedraw(rt::Control& c) : w_(c.widget()) { w_->setUpdatesEnabled(false); }
    ~NoRedraw() { w_->setUpdatesEnabled(true); }
    NoRedraw(const NoRedraw&) = delete;
    NoRedraw& operator=(const NoRedraw&) = delete;
private:
    QWidget* w_;
};

// A text size as the panes store one: negative in points, positive in pixels.
inline void setTextSize(rt::Control& c, int textsize)
{
    rt::FontSpec f = c.font();
    f.points = textsize < 0 ? -textsize : textsize * 72.0 / 96.0;
    c.setFont(f);
}
inline void setCodeBackColor(rt::Control& c, long code) { c.setBackColor(codeRgb(code)); }
inline void setCodeTextColor(rt::Control& c, long code) { c.setTextColor(codeRgb(code)); }

} // namespace frm
