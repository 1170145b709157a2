#include "frame/furniture/uo_x_slotholder.h"

#include "frame/furniture/pane_host.h"


uo_x_slotholder::uo_x_slotholder(rt::Object& owner, std::string name)
    : uo_x_ancestor(owner, std::move(name)), slots_(kDeclaredSlots + 1)
{
}

uo_x_slotholder::~uo_x_slotholder()
{
    for (int i = 1; i <= ii_dragobject_max; ++i) {
        Slot& s = slots_[i];
        if (!s.live()) continue;
        if (auto* uo = dynamic_cast<rt::UserObject*>(s.object)) of_closeuserobject(uo);
    }
}

void uo_x_slotholder::hostedShow(rt::Control& o, bool on) { frm::byName<uo_x_ancestor>(&o, "of_show").of_show(on); }

rt::Control* uo_x_slotholder::ido_activeuo(int slot) const
{
    if (slot < 1 || slot > kDeclaredSlots) return nullptr;
    const Slot& s = slots_[slot];
    return s.live() ? s.object : nullptr;
}

void uo_x_slotholder::of_setchild(rt::Control* ado_activeuo, const std::string& as_lx, const std::string& as_title,
                                  int ai_xh)
{
    if (ii_cur_max >= ii_dragobject_max) return;
    {
        frm::NoRedraw hold(*this);
        ++ii_cur_max;
        Slot& s = slots_[ii_cur_max];
        s.object = ado_activeuo;
        s.alive = ado_activeuo ? ado_activeuo->widget() : nullptr;
        s.lx = as_lx;
        s.title = as_title;
        s.xh = ai_xh;
        const int active = of_getactivatedindex();
        if (active >= 1) {
            rt::Control* previous = slots_[active].object;
            previous->setVisible(false);
            hostedShow(*previous, false);
        }
        if (s.live()) {
            s.object->setVisible(true);
            hostedShow(*s.object, true);
        }
        ii_cur_pos = ii_cur_max;
    }
    of_resize();
}

int uo_x_slotholder::of_getspecifiedindex(const std::string& as_lx, const std::string& as_title, int ai_xh) const
{
    for (int i = 1; i <= ii_cur_max; ++i) {
        const Slot& s = slots_[i];
        if (s.live() && s.lx == as_lx && s.title == as_title && s.xh == ai_xh) return i;
    }
    return -1;
}

bool uo_x_slotholder::of_checkindex(const std::string& as_lx, const std::string& as_title, int ai_xh) const
{
    return of_getspecifiedindex(as_lx, as_title, ai_xh) > 0;
}

int uo_x_slotholder::of_getactivatedindex() const
{
    for (int i = 1; i <= ii_cur_max; ++i)
        if (slots_[i].live() && slots_[i].object->visible()) return i;
    return -1;
}

void uo_x_slotholder::of_checkvalue(int& ai_dragobject_max, int& ai_cur_max) const
{
    ai_dragobject_max = ii_dragobject_max;
    ai_cur_max = ii_cur_max;
}

void uo_x_slotholder::of_show(int ai_pos)
{
    // An entry's own entries are siblings in the window, not its children:
    // hiding the entry alone would leave what it shows on the screen over
    // the entry switched to, so each one that goes is told to hide its own.
    for (int i = 1; i <= ii_cur_max; ++i) {
        if (!slots_[i].live() || i == ai_pos) continue;
        slots_[i].object->setVisible(false);
        hostedShow(*slots_[i].object, false);
    }
    if (!inUse(ai_pos)) return;
    ii_cur_pos = ai_pos;
    if (!slots_[ai_pos].live()) return;
    slots_[ai_pos].object->setVisible(true);
    hostedShow(*slots_[ai_pos].object, true);
}

void uo_x_slotholder::of_show(bool ab_show)
{
    if (!inUse(ii_cur_pos) || !slots_[ii_cur_pos].live()) return;
    // What the entry shows goes and comes with it (see the switch above).
    slots_[ii_cur_pos].object->setVisible(ab_show);
    hostedShow(*slots_[ii_cur_pos].object, ab_show);
}

int uo_x_slotholder::of_close(int /*ai_no*/)
{
    const int active = of_getactivatedindex();
    if (active < 1) return -1;
    auto* uo = dynamic_cast<rt::UserObject*>(slots_[active].object);
    if (!uo || !of_closeuserobject(uo)) return -1;
    for (int i = active + 1; i <= ii_cur_max; ++i) slots_[i - 1] = slots_[i];
    slots_[ii_cur_max] = Slot{};
    --ii_cur_max;
    ii_cur_pos = ii_cur_max;
    if (ii_cur_pos >= 1 && slots_[ii_cur_pos].live()) {
        slots_[ii_cur_pos].object->setVisible(true);
        hostedShow(*slots_[ii_cur_pos].object, true);
    }
    return ii_cur_pos;
}

void uo_x_slotholder::of_resize()
{
    layoutOwn();
    const QRect area = entryArea();
    for (int i = 1; i <= layoutLast(); ++i) {
        Slot& s = slots_[i];
        if (!s.live()) continue;
        s.object->place(area.x(), area.y(), area.width(), area.height());
        frm::byName<uo_x_ancestor>(s.object, "of_resize").of_resize();
    }
}
