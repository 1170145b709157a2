#pragma once
// The slot protocol of the frame's two holders of workspace objects, the
// workspace holder and the sheets container: up to 100 entries, each an
// object with a key (kind code, title, number), one of them shown at a time
// over the holder's area, switched, laid out and closed by the holder.
//
// The entries are not the holder's own controls but siblings in the same
// window, so the holder keeps only references to them. A reference is used
// only while its object still exists: an object destroyed behind the
// holder's back keeps its slot and key but is passed over by every step.
#include "base/uo_x_ancestor.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <string>
#include <vector>

class uo_x_slotholder : public uo_x_ancestor {
public:
    static constexpr int kDeclaredSlots = 1000;

    uo_x_slotholder(rt::Object& owner, std::string name);
    // Closes every entry whose object still exists.
    ~uo_x_slotholder() override;

    // Appends an entry and makes it the visible, current one; a full holder
    // registers nothing and the caller keeps (and closes) its object.
    void of_setchild(rt::Control* ado_activeuo, const std::string& as_lx, const std::string& as_title,
                     int ai_xh) override;
    int of_getspecifiedindex(const std::string& as_lx, const std::string& as_title, int ai_xh) const;
    bool of_checkindex(const std::string& as_lx, const std::string& as_title, int ai_xh) const;
    int of_getactivatedindex() const;
    int of_getcurpos() const { return ii_cur_pos; }
    void of_checkvalue(int& ai_dragobject_max, int& ai_cur_max) const;
    // Makes entry `ai_pos` the only visible one (all hidden when it is out of range).
    void of_show(int ai_pos) override;
    // Shows or hides the current entry.
    void of_show(bool ab_show) override;
    // Closes the visible entry (whatever `ai_no` is), closes the gap and
    // shows the last entry; the new current position, or -1 when nothing
    // was closed.
    virtual int of_close(int ai_no);
    using uo_x_ancestor::of_close;
    void of_resize() override;

    // The entry's object while it exists, else nullptr; its key.
    rt::Control* ido_activeuo(int slot) const;
    const std::string& is_lx(int slot) const { return slots_.at(slot).lx; }
    const std::string& is_title(int slot) const { return slots_.at(slot).title; }
    int ii_xh(int slot) const { return slots_.at(slot).xh; }

protected:
    // The holder's own controls (background or title strip).
    virtual void layoutOwn() = 0;
    // Where every entry goes, in the coordinates the entries share with the holder.
    virtual QRect entryArea() const = 0;
    // The last slot the layout walks.
    virtual int layoutLast() const { return ii_cur_max; }

    int ii_dragobject_max = 100;
    int ii_cur_max = 0;
    int ii_cur_pos = -1;

private:
    struct Slot {
        rt::Control* object = nullptr;
        QPointer<QWidget> alive;
        std::string lx, title;
        int xh = -1;
        bool live() const { return object && alive; }
    };
    bool inUse(int slot) const { return slot >= 1 && slot <= ii_cur_max; }
    static void hostedShow(rt::Control& o, bool on);
    std::vector<Slot> slots_;
};
