#pragma once
// A rounded rectangle drawn on a pane (a shape, not a window of its own, so
// it lies beneath the pane's controls), and how a pane's own surface and its
// parts take a left click: each part takes the clicks made on it, and a click
// on the pane outside every part is the pane's own.
#include "runtime/gui/controls.h"

#include <QColor>

namespace frm {

class RoundRectangle : public rt::Control {
public:
    RoundRectangle(rt::Object& owner, std::string name);
    // Outline colour and thickness (layout units), fill, and the corner
    // ellipse's width and height (layout units).
    void setOutline(const QColor& c, int thicknessUnits);
    void setFill(const QColor& c);
    void setCorner(int widthUnits, int heightUnits);
    int cornerWidth() const { return cornerWidth_; }
    int cornerHeight() const { return cornerHeight_; }
    int lineThickness() const { return thickness_; }
    QColor fillColor() const { return fill_; }
private:
    int thickness_ = 4, cornerWidth_ = 46, cornerHeight_ = 40;
    QColor outline_, fill_;
    friend class RoundRectWidget;
};

// Raises `c`'s clicked for every left-button release on its widget and
// keeps the release from reaching the widgets beneath.
void takeLeftClicks(rt::Control& c);

} // namespace frm
