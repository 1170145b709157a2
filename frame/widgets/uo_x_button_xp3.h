#pragma once
// The third drawn push button: a flat face with a picture and a caption, a
// second picture and caption colour while the pointer is over it, a graded
// or filled pressed look and its own colour for a disabled caption. No window
// of the system places it.
#include "frame/widgets/uo_x_drawnbutton.h"

#include <QPixmap>

#include <string>

class uo_x_button_xp3 : public uo_x_drawnbutton {
public:
    uo_x_button_xp3(rt::Object& owner, std::string name);
    ~uo_x_button_xp3() override;

    using tagrect = rt::WinRect;
    static constexpr long rgb(int r, int g, int b) { return long(r) + 256L * g + 65536L * b; }

    // --- properties -----------------------------------------------------------
    std::string normalpicname = "find.ico";
    std::string mmovepicname;
    int pic_align = 0;
    long btnst_color_bk_in = rgb(242, 238, 230);
    bool border = true;
    long bordercolor = rgb(0, 128, 192);
    long fontcolor = 0;
    long disablefontcolor = rgb(128, 128, 128);
    long moveinfontcolor = 0;

    // --- state ----------------------------------------------------------------
    QPixmap h_normalpic, h_movepic;
    int ii_picsize = 0;
    tagrect winrect;

    void constructor();
    void of_init_draw();
    void of_destroyrc();
    void of_paint();
    int of_getpicsize() const;
    static void of_getrect(int aa_align, const tagrect& ast_cbrect, tagrect& ast_picrect, tagrect& ast_textrect,
                           int ai_picsize);
    void of_drawbkandborder(QPainter& hdc, const tagrect& ast_rect);
    // Columns from left to right, both included, graded from one colour to the other.
    static void of_gradientfill(QPainter& hdc, const tagrect& r, long colorfrom, long colorto);
    static bool of_containselement(long al_src, long al_exponent);

    QPoint lastPicturePos() const { return picPos_; }

protected:
    long ue_paint() override;
    void drawLook(int) override { of_paint(); }
    void onResize(int width, int height) override;

private:
    QPoint picPos_;
};
