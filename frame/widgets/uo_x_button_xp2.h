#pragma once
// The second drawn push button: a graded face with a rounded window shape in
// the look of the XP desktop, a picture left of a centred caption, and a
// focus rectangle on request. No window of the system places it.
#include "frame/furniture/nvo_x_tooltips.h"
#include "frame/widgets/uo_x_drawnbutton.h"

#include <QPixmap>

#include <string>

class uo_x_button_xp2 : public uo_x_drawnbutton {
public:
    uo_x_button_xp2(rt::Object& owner, std::string name);
    ~uo_x_button_xp2() override;

    using tagrect = rt::WinRect;

    // --- properties -----------------------------------------------------------
    int tooltiptype = 1;             // 1 standard tip, 2 balloon, else none
    // The tooltip service the button adds its tag to.
    nvo_instance<nvo_x_tooltips2> tooltip;
    bool havefocusrect = false;
    std::string picname;
    int picsize = 16;
    void setDefault(bool on) { default_ = on; }
    bool isDefault() const { return default_; }

    // --- state ----------------------------------------------------------------
    tagrect winrect;
    QPixmap il_pic;                  // null: no picture
    std::string is_winvison = "NT";

    // Runs the construction steps with the properties set so far.
    void constructor();
    void of_drawxpstyle(QPainter& hdc);
    void of_init_draw();
    void of_destroyrc();
    void of_drawicoandtxt(QPainter& hdc);
    void of_drawfocusrect(QPainter& hdc);

    // Paints the whole face now, as a paint message would.
    void of_paint_for_test() { repaint(); }

    // Where the last face put its picture (top-left) and caption.
    QPoint lastPicturePos() const { return picPos_; }
    tagrect lastTextRect() const { return textRect_; }

protected:
    long ue_paint() override;
    long onMouseMove(int xpos, int ypos) override;
    void drawLook(int) override { repaint(); }
    void onGetFocus() override;
    void onLoseFocus() override;
    void onResize(int width, int height) override;

private:
    void repaint();
    bool default_ = false;
    QPoint picPos_;
    tagrect textRect_;
};
