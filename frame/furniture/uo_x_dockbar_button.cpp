#include "frame/furniture/uo_x_dockbar_button.h"

#include "base/system_colors.h"
#include "frame/furniture/pane_host.h"

#include <QFrame>
#include <QWidget>

uo_x_button_dockbar::uo_x_button_dockbar(rt::Object& owner, std::string name)
    : uo_x_ancestor(owner, std::move(name)), st_1(*this, "st_1"), rr_1(*this, "rr_1")
{
    resize(151, 384);
    st_1.place(9, 52, 69, 260);
    st_1.setText("功能导航");
    rt::FontSpec f = st_1.font();
    f.points = 11;
    f.weight = 700;
    st_1.setFont(f);
    st_1.setBackColor(0xFFFFFF);
    st_1.setAlignment(rt::Alignment::Center);
    rr_1.place(0, 0, 142, 368);
    rr_1.setOutline(codeColor(0x02000000), 4);
    rr_1.setFill(Qt::white);
    rr_1.setCorner(46, 40);
    rr_1.widget()->lower();

    // Each part takes its own clicks; the surface around them is the
    // button's own click, which the holder handles.
    frm::takeLeftClicks(st_1);
    frm::takeLeftClicks(rr_1);
    frm::takeLeftClicks(*this);
    st_1.onClicked = [this] {
        of_clicked();
        return 0L;
    };
    rr_1.onClicked = [this] {
        of_clicked();
        return 0L;
    };
}

void uo_x_button_dockbar::of_resize()
{
    frm::NoRedraw hold(*this);
    rr_1.setPosition(4, 4);
    rr_1.resize(width() - 24, height() - 16);
    // Truncated toward zero, so a button narrower than the caption puts it at -4, not -5.
    st_1.setPosition(int((rr_1.width() - st_1.width()) * 0.5 + 12), int((rr_1.height() - st_1.height()) * 0.5));
}

void uo_x_button_dockbar::of_clicked() { frm::byName<uo_x_dockbar_button>(owner(), "of_clicked").of_clicked(); }

uo_x_dockbar_button::uo_x_dockbar_button(rt::Object& owner, std::string name)
    : uo_x_ancestor(owner, std::move(name)), uo_1(*this, "uo_1")
{
    resize(151, 616);
    auto* frame = new QFrame(widget());
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->resize(widget()->size());
    frame->lower();
    border_ = frame;
    uo_1.place(0, 0, 142, 432);
    uo_1.setTabOrder(10);
    uo_1.onClicked = [this] {
        of_clicked();
        return 0L;
    };
}

void uo_x_dockbar_button::of_resize()
{
    frm::NoRedraw hold(*this);
    uo_1.setPosition(0, 0);
    uo_1.resize(width(), uo_1.height());
    border_->resize(widget()->size());
    uo_1.of_resize();
}

void uo_x_dockbar_button::of_clicked() { frm::byName<frm::FramePaneHost>(owner(), "of_show").of_show(); }
