#pragma once
// Ancestor of the frame's workspace pieces: hooks each piece may override,
// and the shared operations that open a user object of a class named at run
// time inside the holding window and show it inside this piece, close it
// again, and find the window that holds an object.
#include "base/uo_ancestor.h"

class uo_x_ancestor : public uo_ancestor {
public:
    uo_x_ancestor(rt::Object& owner, std::string name);

    // Hooks, empty here.
    virtual void of_close() {}
    virtual void of_resize() {}
    virtual void of_show(bool /*ab_show*/) {}
    virtual void of_setparent(rt::Control* /*ado_parent*/) {}
    virtual void of_show(int /*ai_pos*/) {}
    virtual void of_initial(int /*ai_no*/, bool /*ab_close*/, const std::string& /*as_title*/, int /*ai_textsize*/,
                            long /*al_textcolor*/, long /*al_backcolor*/, int /*ai_alignment*/) {}
    virtual void of_setchild(rt::Control* /*ado_activeuo*/, const std::string& /*as_lx*/,
                             const std::string& /*as_title*/, int /*ai_xh*/) {}

    // Opens a user object of class `as_classname` with `as_param` into `apo`:
    // owned by the holding window, invisible, its native widget inside this
    // piece. False when `apo` already holds one, the class does not exist
    // (with the message), there is no holding window, or the opening fails.
    bool of_openuserobject(rt::UserObject*& apo, const std::string& as_param, const std::string& as_classname);
    // Hides the object, gives its native widget back to its window and has the
    // window close it; `apo` is cleared. False when there is nothing to close
    // or no holding window.
    bool of_closeuserobject(rt::UserObject*& apo);
    // The window that holds `apo` (never `apo` itself): the nearest one, or
    // with ab_immediate false the last of the chain of parent windows above
    // it. Null when there is none; a null `apo` is a run-time error.
    static rt::Window* of_getparentwindow(rt::Object* apo, bool ab_immediate);
};
