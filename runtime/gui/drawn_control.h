#pragma once
// A control that paints its own face and handles the mouse and the keyboard
// itself, as the owner-drawn buttons of the frame do.
//
// The face is a picture that stays on the screen until the next drawing: a
// handler draws into it whenever the look must change (`drawFace`), and a
// paint request of the system (uncovering, first showing) runs `ue_paint`.
//
// Mouse messages follow the capture rules of the desktop the frame was made
// for: a control hears presses, moves and releases while the pointer is over
// it, and every move and release while it holds the mouse capture, wherever
// the pointer is. A press does not take the capture by itself. Positions
// reach the handlers in the control's layout units, so that they compare
// with `width()` and `height()`.
#include "runtime/gui/controls.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QRegion>

#include <functional>
#include <memory>
#include <string>

class QPainter;

namespace rt {

class DrawnWidget;

// A rectangle in pixels as the desktop keeps one: right and bottom are the
// first column and row outside it; nothing orders or clamps the sides.
struct WinRect {
    long left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WinRect&) const = default;
    bool empty() const { return right <= left || bottom <= top; }
    QRect toQRect() const { return QRect(int(left), int(top), int(right - left), int(bottom - top)); }
};

// Windows colour values as the drawn controls keep them: 0x00BBGGRR, or
// 0x80000000 plus a system colour index, which takes the matching colour of
// the application's palette. An index without a colour of its own, or a value
// that is neither, is the button face: never black by accident.
QColor bgrColor(unsigned long bgr);
QColor oleColor(long value);
QPalette::ColorRole systemColorRole(int index);

// The shape of CreateRoundRectRgn(x1, y1, x2, y2, w, h): the rectangle from
// (x1, y1) up to, not including, (x2, y2) with corners cut along ellipses of
// w by h pixels.
QRegion roundRectRegion(int x1, int y1, int x2, int y2, int w, int h);

// The desktop's one-pixel button edges around r: 4 raised inner (light top
// and left, shadow bottom and right), 2 sunken outer (shadow top and left,
// highlight bottom and right).
inline constexpr int bdrRaisedInner = 4;
inline constexpr int bdrSunkenOuter = 2;
void drawEdge(QPainter& p, const QRect& r, int edge);

// Virtual-key codes the handlers receive.
inline constexpr int vkReturn = 13;
inline constexpr int vkSpace = 32;
int virtualKey(int qtKey);

class DrawnControl : public Control {
public:
    DrawnControl(Object& owner, std::string name);
    ~DrawnControl() override;

    // The run time's free text of every control.
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    std::string text() const override { return text_; }
    void setText(const std::string& t) override;

    // The face as last drawn, in pixels of the client area.
    const QImage& face() const { return face_; }
    int clientWidth() const;
    int clientHeight() const;

    // The mouse capture: while held, moves and releases anywhere reach the control.
    bool hasCapture() const { return capture_; }
    void setCapture();
    void releaseCapture();

    // Queues `clicked` behind the current handler; dropped when the control is gone.
    void postClicked();
    // Queues one of the control's own calls the same way.
    void postCall(const char* event, std::function<void()> call);

    // Whether a key is held down now (as far as this control has seen it).
    bool keyHeld(int vkey) const { return vkey == vkSpace ? spaceHeld_ : vkey == vkReturn ? returnHeld_ : false; }
    // What a key down does to a button the space bar or Enter presses: nothing
    // while neither is held, a press when not pressed yet, and a repaint when
    // the key is another one than a held one (the repeat of the pressing key
    // draws nothing).
    enum class KeyPress { None, Press, Repaint, Same };
    KeyPress buttonKeyDown(int vkey, bool pressed) const;

    // Whether the left mouse button is down at the mouse message being handled.
    bool leftButtonDown() const { return leftDown_; }

    // Gives the control's window a shape (only the region is drawn and hit).
    void setWindowRegion(const QRegion& r);
    const QRegion& windowRegion() const { return region_; }

protected:
    // Draws into the face; what is drawn shows at once and stays.
    void drawFace(const std::function<void(QPainter&)>& draw);

    // Handlers. A result of 1 ends the message; the defaults do nothing.
    virtual long ue_paint() { return 0; }
    virtual long onMouseDown(int /*xpos*/, int /*ypos*/) { return 0; }
    virtual long onMouseMove(int /*xpos*/, int /*ypos*/) { return 0; }
    virtual long onMouseUp(int /*xpos*/, int /*ypos*/) { return 0; }
    // The second press of a double click; without a handler of its own it is
    // a press like the first.
    virtual long onDoubleClick(int xpos, int ypos) { return onMouseDown(xpos, ypos); }
    virtual long onKeyDown(int /*vkey*/) { return 0; }
    virtual long onKeyUp(int /*vkey*/) { return 0; }
    virtual void onEnable(bool /*enabled*/) {}
    virtual void onGetFocus() {}
    virtual void onLoseFocus() {}
    // The client area's new size in pixels.
    virtual void onResize(int /*width*/, int /*height*/) {}

private:
    friend class DrawnWidget;
    DrawnWidget* drawn_;
    QImage face_;
    QRegion region_;
    std::string tag_;
    std::string text_;
    bool capture_ = false;
    bool leftDown_ = false;
    bool spaceHeld_ = false, returnHeld_ = false;
    std::unique_ptr<QObject> captureFilter_;
    bool inPaint_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace rt
