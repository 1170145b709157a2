#include "base/uo_x_ancestor.h"

#include "runtime/gui/runtime_error.h"
#include "runtime/messagebox.h"

uo_x_ancestor::uo_x_ancestor(rt::Object& owner, std::string name) : uo_ancestor(owner, std::move(name)) {}

rt::Window* uo_x_ancestor::of_getparentwindow(rt::Object* apo, bool ab_immediate)
{
    if (!apo) throw rt::RuntimeError(rt::kErrNullObject, "Null object reference");
    rt::Object* current = apo->owner();
    while (current) {
        if (current->isWindow()) {
            auto* candidate = static_cast<rt::Window*>(current);
            if (!ab_immediate && candidate->parentWindow()) {
                current = candidate->parentWindow();
                continue;
            }
            return candidate;
        }
        current = current->owner();
    }
    return nullptr;
}

bool uo_x_ancestor::of_openuserobject(rt::UserObject*& apo, const std::string& as_param, const std::string& as_classname)
{
    if (apo) return false;
    if (!rt::userObjectClassExists(as_classname)) {
        rt::messagebox("错误信息", "类 " + as_classname + " 不存在！", rt::Icon::StopSign, rt::Buttons::OK);
        return false;
    }
    rt::Window* window = of_getparentwindow(this, true);
    if (!window) return false;
    // A failure while the object opens is this operation's false, not a
    // system error.
    try {
        apo = window->openuserobject(as_classname, as_param);
        if (!apo) throw rt::RuntimeError(rt::kErrNullObject, "Null object reference");
        apo->setVisible(false);
        apo->setNativeParent(widget());
        apo->setPosition(0, 0);
    } catch (...) {
        return false;
    }
    return true;
}

bool uo_x_ancestor::of_closeuserobject(rt::UserObject*& apo)
{
    if (!apo) return false;
    rt::Window* window = of_getparentwindow(this, true);
    if (!window) return false;
    apo->setVisible(false);
    apo->setNativeParent(window->widget());
    window->closeuserobject(apo);
    apo = nullptr;
    return true;
}
