#pragma once
// The first drawn push button: a normal, a mouse-over and a pressed look, each
// with its own background, icon-area, border and caption colours, an optional
// icon, background bitmap and caption shadow. The title strip's close button.
#include "frame/furniture/nvo_x_tooltips.h"
#include "frame/widgets/uo_x_drawnbutton.h"

#include <QBrush>
#include <QPixmap>

#include <functional>
#include <string>

class uo_x_button_xp1 : public uo_x_drawnbutton {
public:
    uo_x_button_xp1(rt::Object& owner, std::string name);
    ~uo_x_button_xp1() override;

    using rect = rt::WinRect;

    // --- properties (colours 0x00BBGGRR or system colours) ----------------------
    bool chimb = false;
    int captionalign = 2;            // 0 left, 1 centre, 2 right
    bool iconok = true;
    std::string normalpicname;
    std::string movepicname;
    std::string bkpicname;
    int iconsizewidth = 16;
    int iconsizeheight = 16;
    int pic_align = 0;               // 0 left box, 1 upper half, 2 right box, 3 lower half, 4 whole face
    bool borderok = true;
    long bordercolor = 0xFFFFFF;
    long bordercolorover = rgb(10, 36, 106);
    long bordercolordown = rgb(10, 36, 106);
    long backcolor = rgb(219, 216, 209);
    long backcolorover = rgb(182, 189, 210);
    long backcolordown = rgb(133, 146, 181);
    long backcoloricon = rgb(224, 224, 224);
    long backcoloriconover = rgb(182, 189, 210);
    long backcoloricondown = rgb(241, 241, 241);
    long fontcolor = 0;
    long fontcolorover = 0;
    long fontcolordown = 0;
    bool fontshadow = false;
    long shadowcolor = 0;
    int shadowsize = 0;
    bool multiline = false;
    bool showfocus = false;
    int tooltiptype = 0;             // 0 none, 1 rectangular, 2 balloon
    bool tooltiptitle = false;
    int title = 0;                   // which title text and icon the tip gets
    int tooltipmaxwidth = 500;
    long tooltipbkcolor = rgb(255, 255, 231);
    long tooltiptextcolor = 0;

    // The tooltip service the button registers its tag with.
    nvo_instance<nvo_x_tooltips1> tooltip;

    static constexpr long rgb(int r, int g, int b) { return long(r) + 256L * g + 65536L * b; }

    // --- state --------------------------------------------------------------
    rect usrrect, picrect, textrect;
    bool focus = false;
    QPixmap h_normalpic, h_movepic;  // null: no picture
    QBrush h_bkpic;                  // no style: no background picture

    // --- operations ---------------------------------------------------------
    void of_init();
    void of_refresh();
    void of_destroy();
    void of_paint(int buttontype);
    void of_setrect();
    void of_getpichandle();
    long of_gettextpro();
    void of_drawtext(QPainter& hd, int buttontype);

    // Applies property changes made after construction (the window's design values).
    void constructor();
    // A resize request, also one that leaves the size as it is: rebuilds the
    // pictures, rectangles and tooltip registration.
    void ue_resize() { onResize(clientWidth(), clientHeight()); }

    // What the last `of_paint` drew (after its adjustments), for tests and the host.
    int lastLook() const { return lastLook_; }
    int paintCount() const { return paints_; }

protected:
    long ue_paint() override;
    void drawLook(int buttontype) override { of_paint(buttontype); }
    void onGetFocus() override;
    void onLoseFocus() override;
    void onResize(int width, int height) override;

private:
    void readClientRect();
    int lastLook_ = -1;
    int paints_ = 0;
};
