#pragma once
// The run time's vertical scroll bar control. The bar itself moves nothing:
// a click on an arrow raises `lineup` or `linedown`, dragging the thumb
// raises `moved` with the position it was dropped at, and the owner's
// handler decides what the position becomes. Clicks in the trough raise
// nothing and leave the position as it was.
#include "runtime/gui/controls.h"

#include <functional>
#include <string>

class QScrollBar;

namespace rt {

class VScrollBar : public Control {
public:
    VScrollBar(Object& owner, std::string name);

    void setMinPosition(int v);
    void setMaxPosition(int v);
    int minPosition() const;
    int maxPosition() const;
    // The thumb's position (the run time's `position` property).
    void setScrollPosition(int v);
    int scrollPosition() const;

    std::function<long()> onLineUp;
    std::function<long()> onLineDown;
    std::function<long(int scrollpos)> onMoved;

    // What the user's actions raise; tests call them as the user would.
    long lineup();
    long linedown();
    long moved(int scrollpos);

    QScrollBar* bar() const { return bar_; }

private:
    QScrollBar* bar_;
};

} // namespace rt
