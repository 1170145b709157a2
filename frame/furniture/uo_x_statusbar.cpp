#include "frame/furniture/uo_x_statusbar.h"

#include "services/module_globals.h"

#include <cstdio>

namespace {
uo_x_statusbar::Clock& loginClock()
{
    static uo_x_statusbar::Clock c;
    return c;
}
} // namespace

void uo_x_statusbar::setClock(Clock c) { loginClock() = std::move(c); }

uo_x_statusbar::uo_x_statusbar(rt::Object& owner, std::string name)
    : uo_x_ancestor(owner, std::move(name)), st_msg(*this, "st_msg")
{
    resize(2235, 100);
    setBackColor(0xFFFFFF);
    st_msg.place(507, 24, 1477, 68);
    rt::FontSpec f = st_msg.font();
    f.points = 10;
    st_msg.setFont(f);
    st_msg.setBackColor(0xFFFFFF);
    st_msg.setAlignment(rt::Alignment::Right);

    const rt::DateTime at = loginClock() ? loginClock()() : rt::DateTime::now();
    char moment[64];
    std::snprintf(moment, sizeof moment, "%04d年%02d月%02d日 %02d时%02d分%02d秒", at.date().year(), at.date().month(),
                  at.date().day(), at.time().hour(), at.time().minute(), at.time().second());
    st_msg.setText("登录用户：" + gs_yhmc + "        登录时刻：" + moment);
}

// The label keeps its height of 80 whatever the bar's height and ends 100
// before the right edge.
void uo_x_statusbar::of_resize() { st_msg.place(0, 24, width() - 100, 80); }
