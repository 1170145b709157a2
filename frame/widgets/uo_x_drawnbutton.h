#pragma once
// The drawn push button the three button classes share: how the pointer,
// the mouse capture, the keys and the enable state move the button between
// its normal, hover and pressed looks and when it clicks. Each class gives
// its own rules below and paints its own face.
#include "runtime/gui/drawn_control.h"

#include <string>

class uo_x_drawnbutton : public rt::DrawnControl {
public:
    // Which keys press and click the button.
    enum class Keys {
        ReturnLooks,     // Enter shows the hover look while held; no key clicks
        ReleaseClicks,   // Space or Enter presses; letting go of either clicks a pressed button
        SpaceClicks,     // Space or Enter presses; only letting go of a Space seen going down clicks
    };
    struct Rules {
        bool rightEdgeInside = false;    // the column x == width counts as inside
        bool clickNeedsPress = true;     // a release clicks only a button pressed on it
        bool focusOnPress = false;
        bool focusOnRelease = false;
        bool enterWithButtonPresses = false;  // coming back with the left button held presses again
        bool leaveAlwaysReleases = false;     // every move outside lets the capture go
        bool doubleClickPresses = false;      // the second press of a double click presses
        bool keysEndMessage = false;          // a key the button acts on goes no further
        bool enableRepaintPosted = false;     // the repaint after an enable change runs behind the handler
        Keys keys = Keys::SpaceClicks;
    };

    uo_x_drawnbutton(rt::Object& owner, std::string name, Rules rules);

    bool ib_pushdown = false;
    bool ib_captured = false;

    const Rules& rules() const { return rules_; }

protected:
    // Draws the face for a look: 0 normal, 1 under the pointer, 2 pressed.
    virtual void drawLook(int buttontype) = 0;

    long onMouseDown(int xpos, int ypos) override;
    long onDoubleClick(int xpos, int ypos) override;
    long onMouseMove(int xpos, int ypos) override;
    long onMouseUp(int xpos, int ypos) override;
    long onKeyDown(int vkey) override;
    long onKeyUp(int vkey) override;
    void onEnable(bool enabled) override;

private:
    Rules rules_;
};
