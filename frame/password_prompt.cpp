#include "frame/password_prompt.h"

#include "frame/frame_globals.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "services/password_hash.h"

#include <QWidget>

namespace frm {

PasswordPrompt::PasswordPrompt(std::string className, std::string secondName, const char* secondPicture,
                               int secondWidth, int secondHeight)
    : w_ancestor(std::move(className)),
      p_back(*this, "p_back"),
      sle_name(*this, "sle_name"),
      sle_passwd(*this, "sle_passwd"),
      p_ok(*this, "p_ok"),
      second_(*this, std::move(secondName))
{
    setWindowType(rt::WindowType::Response);
    setSize(3209, 1600);
    setBare();

    p_back.setPicture(".\\image\\p_系统解锁口令界面.jpg");
    p_back.setOriginalSize(false);
    p_back.place(0, 0, 3200, 1592);
    p_back.widget()->lower();

    rt::FontSpec f14;
    f14.points = 14;
    sle_name.place(1591, 568, 1047, 104);
    sle_name.setDisplayOnly(true);
    sle_name.setFont(f14);
    sle_name.setBackColor(0xFFFFFF);

    sle_passwd.place(1591, 776, 1047, 104);
    sle_passwd.setPassword(true);
    sle_passwd.setLimit(20);
    sle_passwd.setTabOrder(10);
    sle_passwd.setFont(f14);
    sle_passwd.setBackColor(0xFFFFFF);
    sle_passwd.setText("");

    p_ok.setPicture(".\\image\\p_系统解锁口令界面_确认1.jpg");
    p_ok.setOriginalSize(false);
    p_ok.place(2350, 1012, 645, 184);
    p_ok.setPointer(rt::Pointer::Hand);
    second_.setPicture(secondPicture);
    second_.setOriginalSize(false);
    second_.place(2350, 1208, secondWidth, secondHeight);
    second_.setPointer(rt::Pointer::Hand);
    for (rt::Control* c : {static_cast<rt::Control*>(&sle_name), static_cast<rt::Control*>(&sle_passwd),
                           static_cast<rt::Control*>(&p_ok), static_cast<rt::Control*>(&second_)})
        c->bringToTop();
}

long PasswordPrompt::open()
{
    w_ancestor::open();
    sle_name.setText(gs_yhmc);
    sle_passwd.setText("");
    sle_passwd.setFocus();
    return 0;
}

bool PasswordPrompt::verifyTyped()
{
    std::string typed = sle_passwd.text();
    const bool ok = verify(typed);
    svc::wipePassword(typed);
    if (ok) {
        sle_passwd.setText("");
        return true;
    }
    rt::messagebox("出错信息", "口令错误，请重新输入！", rt::Icon::StopSign, rt::Buttons::OK);
    sle_passwd.selecttext(1, static_cast<int>(rt::len(sle_passwd.text())));
    sle_passwd.setFocus();
    return false;
}

} // namespace frm
