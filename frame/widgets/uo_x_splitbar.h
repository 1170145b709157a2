#pragma once
// The split bar: a thin painted bar between objects of one parent. Objects
// are registered as lying on one of its two sides; dragging moves only the
// bar (in its drag colour, held between limits that leave every object a
// least size), and the release moves and resizes the objects by the distance
// the bar travelled and has each lay itself out again (of_resize).
//
// Style and thickness come from the size the bar is placed at: at least as
// high as wide is vertical (objects left and right), otherwise horizontal.
// Positions are the parent's layout units; the pointer is asked of the
// parent, not taken from the mouse message.
#include "runtime/gui/drawn_control.h"

#include <QPointer>

#include <optional>
#include <string>
#include <vector>

namespace frm {

// What an object that is not a workspace piece offers to be laid out again
// after a vertical bar moved it.
class ResizeHook {
public:
    virtual ~ResizeHook() = default;
    virtual void of_resize() = 0;
};

} // namespace frm

class uo_x_splitbar : public rt::DrawnControl {
public:
    static constexpr int vertical = 1, horizontal = 2;
    static constexpr int left = 1, right = 2, above = 3, below = 4;
    static constexpr int leftmost = 1, rightmost = 2, topmost = 3, bottommost = 4;
    static constexpr int unitialized = -32000;

    // Places the bar and runs its constructor at that size.
    uo_x_splitbar(rt::Object& owner, std::string name, int x, int y, int width, int height);

    int of_register(rt::Control* adrg_object, int ai_position);
    int of_reset();
    int of_setbarcolor(long al_color);
    int of_setbarmovecolor(long al_color);
    int of_setminobjectsize(int ai_minsize);
    int of_sethorizontalpointer(const std::string& as_icon);
    int of_setverticalpointer(const std::string& as_icon);
    long of_getbarcolor() const { return il_barcolor; }
    long of_getbarmovecolor() const { return il_barmovecolor; }
    int of_getminobjectsize() const { return ii_minobjectsize; }
    std::string of_gethorizontalpointer() const { return is_horizontalpointer; }
    std::string of_getverticalpointer() const { return is_verticalpointer; }

    // The least or greatest position the bar may take; nullopt when no
    // registered object on that side exists (a computed -1 is a real limit).
    std::optional<int> of_getextremepoint(int ai_extremetype) const;
    int of_updateobjectdata();
    // Has the registered objects that the rectangle covered along the bar's
    // axis repaint themselves.
    int of_redraw(int ai_prevx, int ai_prevwidth, int ai_prevy, int ai_prevheight);
    int of_mousemove();
    int of_lbuttonup();

    // State, for the parent and the tests.
    int style() const { return ii_style; }
    int barWidth() const { return ii_barwidth; }
    long backcolor() const { return backcolor_; }
    const std::string& pointerName() const { return pointer_; }
    bool dragging() const { return ii_prevpositionx != unitialized && ii_prevpositiony != unitialized; }
    std::pair<int, int> dragStart() const { return {ii_prevpositionx, ii_prevpositiony}; }
    struct Record {
        float x = 0, y = 0, width = 0, height = 0;
    };
    // Entries of a side (left/top or right/bottom) as recorded.
    std::vector<Record> records(bool leftTop) const;
    int entries(bool leftTop) const;

protected:
    long ue_paint() override;
    long onMouseDown(int xpos, int ypos) override;
    long onMouseMove(int xpos, int ypos) override;
    long onMouseUp(int xpos, int ypos) override;

private:
    struct Entry {
        rt::Control* object = nullptr;
        QPointer<QWidget> alive;       // the object's widget: gone when the object is
        Record stored;
        bool valid() const { return object && alive; }
    };
    bool of_issupported() const { return true; }
    void setBackcolor(long color);
    void showPointer(const std::string& name);
    // The pointer in the parent's layout units; nullopt without a parent of
    // a kind that reports one.
    std::optional<QPoint> parentPointer() const;
    void callResize(rt::Control& object);

    std::string is_verticalpointer = "SizeWE!";
    std::string is_horizontalpointer = "SizeNS!";
    std::vector<Entry> idrg_lefttop;
    std::vector<Entry> idrg_rightbottom;
    int ii_style = -1;
    int ii_barwidth = -1;
    long il_barcolor = 78682240;
    long il_barmovecolor = 8421504;
    int ii_minobjectsize = 20;
    bool ib_performredraw = true;
    bool ib_supported = true;
    int ii_prevpositionx = unitialized;
    int ii_prevpositiony = unitialized;
    bool parentKnown_ = false;
    int ii_rounding = 5;
    long backcolor_ = 8421504;
    std::string pointer_;
};
