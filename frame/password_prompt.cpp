#include "frame/password_prompt.h"

#include "frame/frame_globals.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "services/password_hash.h"

#include <QWidget>

namespace frm {

void pictureButton(uo_picture& p, const char* file, int x, int y, int w, int h)
{
    p.setPicture(file);
    p.setCommandText(rt::pictureCommandText(file));
    p.setOriginalSize(false);
    p.place(x, y, w, h);
    p.setPointer(rt::Pointer::Hand);
}

void makePictureDialog(rt::Window& w, uo_picture& back, const char* picture)
{
    w.setWindowType(rt::WindowType::Response);
    w.setSize(3209, 1600);
    w.setBare();
    back.setPicture(picture);
    back.setOriginalSize(false);
    back.place(0, 0, 3200, 1592);
    back.widget()->lower();
}

void passwordBox(uo_singlelineedit& e, int x, int y, int tabOrder)
{
    e.place(x, y, 1047, 104);
    e.setPassword(true);
    e.setLimit(20);
    e.setTabOrder(tabOrder);
    rt::FontSpec f;
    f.points = 14;
    e.setFont(f);
    e.setBackColor(0xFFFFFF);
}

PasswordPrompt::PasswordPrompt(std::string className, std::string secondName, const char* secondPicture,
                               int secondWidth, int secondHeight)
    : w_ancestor(std::move(className)),
      p_back(*this, "p_back"),
      sle_name(*this, "sle_name"),
      sle_passwd(*this, "sle_passwd"),
      p_ok(*this, "p_ok"),
      second_(*this, std::move(secondName))
{
    makePictureDialog(*this, p_back, ".\\image\\p_系统解锁口令界面.jpg");

    rt::FontSpec f14;
    f14.points = 14;
    sle_name.place(1591, 568, 1047, 104);
    sle_name.setDisplayOnly(true);
    sle_name.setFont(f14);
    sle_name.setBackColor(0xFFFFFF);

    passwordBox(sle_passwd, 1591, 776);
    sle_passwd.setText("");

    pictureButton(p_ok, ".\\image\\p_系统解锁口令界面_确认1.jpg", 2350, 1012, 645, 184);
    pictureButton(second_, secondPicture, 2350, 1208, secondWidth, secondHeight);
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
