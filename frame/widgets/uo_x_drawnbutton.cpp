#include "frame/widgets/uo_x_drawnbutton.h"

uo_x_drawnbutton::uo_x_drawnbutton(rt::Object& owner, std::string name, Rules rules)
    : rt::DrawnControl(owner, std::move(name)), rules_(rules)
{
}

long uo_x_drawnbutton::onMouseMove(int xpos, int ypos)
{
    // The bottom edge itself counts as inside; the right one as each button says.
    const bool outside = xpos < 0 || ypos < 0 || (rules_.rightEdgeInside ? xpos > width() : xpos >= width()) ||
                         ypos > height();
    if (outside) {
        if (ib_captured || rules_.leaveAlwaysReleases) {
            ib_captured = false;
            ib_pushdown = false;
            releaseCapture();
            drawLook(0);
        }
    } else if (!hasCapture()) {
        setCapture();
        ib_captured = true;
        if (rules_.enterWithButtonPresses && leftButtonDown()) ib_pushdown = true;
        drawLook(1);
    }
    return 0;
}

long uo_x_drawnbutton::onMouseDown(int, int)
{
    ib_pushdown = true;
    if (rules_.focusOnPress) setFocus();
    drawLook(2);
    return 1;
}

long uo_x_drawnbutton::onDoubleClick(int xpos, int ypos) { return rules_.doubleClickPresses ? onMouseDown(xpos, ypos) : 1; }

long uo_x_drawnbutton::onMouseUp(int, int)
{
    if (ib_pushdown || !rules_.clickNeedsPress) postClicked();
    ib_pushdown = false;
    ib_captured = false;
    releaseCapture();
    drawLook(0);
    if (rules_.focusOnRelease) setFocus();
    return 0;
}

long uo_x_drawnbutton::onKeyDown(int vkey)
{
    if (rules_.keys == Keys::ReturnLooks) {
        if (vkey == rt::vkReturn && enabled()) drawLook(1);
        return 0;
    }
    const KeyPress k = buttonKeyDown(vkey, ib_pushdown);
    if (k == KeyPress::None) return 0;
    if (k == KeyPress::Press) ib_pushdown = true;
    if (k != KeyPress::Same) drawLook(2);
    return rules_.keysEndMessage ? 1 : 0;
}

long uo_x_drawnbutton::onKeyUp(int vkey)
{
    switch (rules_.keys) {
    case Keys::ReturnLooks:
        if (vkey == rt::vkReturn && enabled()) drawLook(0);
        return 0;
    case Keys::ReleaseClicks:
        // Only letting go of the keys that press a button clicks it.
        if (vkey != rt::vkSpace && vkey != rt::vkReturn) return 0;
        onMouseUp(0, 0);
        return 0;
    case Keys::SpaceClicks: {
        if (vkey != rt::vkSpace && vkey != rt::vkReturn) return 0;
        // The push button's own keyboard click: letting go of a space bar it saw go down.
        const bool spaceClick = vkey == rt::vkSpace && keyHeld(rt::vkSpace);
        ib_pushdown = false;
        drawLook(0);
        if (spaceClick) postClicked();
        return 0;
    }
    }
    return 0;
}

void uo_x_drawnbutton::onEnable(bool)
{
    if (rules_.enableRepaintPosted) postCall("ue_enable", [this] { drawLook(0); });
    else drawLook(0);
}
