#include "frame/furniture/uo_x_msgbar.h"

#include "frame/frame_globals.h"
#include "runtime/gui/units.h"

#include <QMenu>
#include <QWidget>

namespace {

void placePicture(uo_picture& p, int x, int y, int w, int h, const char* file, bool top)
{
    p.setOriginalSize(false);
    p.place(x, y, w, h);
    p.setPicture(file);
    if (top) p.bringToTop();
}

// Shows the window again however the scope is left.
class ShowAgain {
public:
    explicit ShowAgain(rt::Window* w) : w_(w) {}
    ~ShowAgain()
    {
        if (w_) w_->show();
    }
    ShowAgain(const ShowAgain&) = delete;
    ShowAgain& operator=(const ShowAgain&) = delete;
private:
    rt::Window* w_;
};

} // namespace

uo_x_msgbar::uo_x_msgbar(rt::Object& owner, std::string name)
    : uo_x_ancestor(owner, std::move(name)), p_1(*this, "p_1"), p_2(*this, "p_2"), p_3(*this, "p_3"),
      pb_1(*this, "pb_1"), pb_2(*this, "pb_2")
{
    resize(5147, 488);
    placePicture(p_1, 3323, 0, 151, 488, ".\\image\\p_系统辅助信息1.jpg", false);
    placePicture(p_2, 0, 52, 3264, 404, ".\\image\\p_系统辅助信息_标准版.jpg", true);
    placePicture(p_3, 3506, 52, 1536, 404, ".\\image\\p_系统辅助信息2.jpg", true);
    placePicture(pb_1, 3726, 252, 640, 184, ".\\image\\p_系统辅助信息3.jpg", true);
    placePicture(pb_2, 4398, 252, 640, 184, ".\\image\\p_系统辅助信息4.jpg", true);
    pb_1.setPointer(rt::Pointer::Hand);
    pb_2.setPointer(rt::Pointer::Hand);
    pb_1.setCommandText("系统菜单");
    pb_2.setCommandText("修改口令");
    pb_1.onClicked = [this] { return pb_1_clicked(); };
    pb_2.onClicked = [this] { return pb_2_clicked(); };

    im_popmenu = std::make_unique<m_x_popmenu>();
    im_popmenu->parentwindow = of_getparentwindow(this, true);
    // The banner of the edition, chosen once.
    p_2.setPicture(gs_type == "0" ? ".\\image\\p_系统辅助信息_标准版.jpg" : ".\\image\\p_系统辅助信息_增强版.jpg");
}

uo_x_msgbar::~uo_x_msgbar() = default;

void uo_x_msgbar::of_resize()
{
    const int W = width(), H = height();
    p_1.place(0, 0, W, H);
    p_2.setPosition(0, 52);
    p_3.setPosition(W - p_3.width(), 52);
    // A fixed distance from the right edge; nothing is clamped on a narrow bar.
    pb_1.setPosition(W - 1312, 252);
    pb_2.setPosition(W - pb_2.width(), 252);
}

QPoint uo_x_msgbar::popupPoint() const { return QPoint(pb_1.x() - 72, pb_1.y() + pb_1.height() + 20); }

long uo_x_msgbar::pb_1_clicked()
{
    if (!im_popmenu) return 0;
    const QPoint at = popupPoint();
    QWidget* client = im_popmenu->parentwindow ? im_popmenu->parentwindow->widget() : widget();
    const QPoint screen = client->mapToGlobal(rt::layoutToScreen(at.x(), at.y(), 0, 0).topLeft());
    im_popmenu->popmenu(screen.x(), screen.y());
    return 0;
}

long uo_x_msgbar::pb_2_clicked()
{
    rt::Window* frame = of_getparentwindow(&pb_2, true);
    if (frame) frame->hide();
    // The frame comes back on every way out of the password window.
    ShowAgain again(frame);
    openFrameWindow("w_system_user_modify", frame);
    return 0;
}
