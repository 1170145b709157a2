#include "frame/w_system_skpkl_tips.h"

#include "frame/password_prompt.h"

#include <QWidget>

w_system_skpkl_tips::w_system_skpkl_tips()
    : w_ancestor("w_system_skpkl_tips"),
      rb_2(*this, "rb_2"),
      rb_1(*this, "rb_1"),
      p_exit(*this, "p_exit"),
      p_ok(*this, "p_ok"),
      p_back(*this, "p_back")
{
    frm::makePictureDialog(*this, p_back, ".\\image\\p_税控盘口令修改界面_选择类型.jpg");
    rb_1.place(1349, 668, 59, 60);
    rb_2.place(1998, 668, 59, 60);
    // Bare marks: the background picture names the two choices.
    rb_1.setText("");
    rb_2.setText("");
    frm::pictureButton(p_exit, ".\\image\\p_税控盘口令修改界面_取消1.jpg", 2350, 1208, 645, 184);
    frm::pictureButton(p_ok, ".\\image\\p_税控盘口令修改界面_确认1.jpg", 2350, 1012, 645, 184);
    for (rt::Control* c : {static_cast<rt::Control*>(&rb_1), static_cast<rt::Control*>(&rb_2),
                           static_cast<rt::Control*>(&p_exit), static_cast<rt::Control*>(&p_ok)})
        c->bringToTop();
    p_ok.onClicked = [this] { return p_ok_clicked(); };
    p_exit.onClicked = [this] { return p_exit_clicked(); };
}

long w_system_skpkl_tips::open()
{
    w_ancestor::open();
    answered_ = false;
    rb_1.setChecked(true);
    rb_2.setChecked(false);
    return 0;
}

long w_system_skpkl_tips::close()
{
    // Closed by the window system: the opener takes it as a cancel.
    if (!answered_) rt::message().returnValue = std::string("0");
    return 0;
}

long w_system_skpkl_tips::p_ok_clicked()
{
    const char* answer = rb_1.checked() ? "1" : rb_2.checked() ? "2" : nullptr;
    if (!answer) return 0;
    answered_ = true;
    if (rt::closewithreturn(*this, std::string(answer)) != 1) answered_ = false;
    return 0;
}

long w_system_skpkl_tips::p_exit_clicked()
{
    answered_ = true;
    if (rt::closewithreturn(*this, std::string("0")) != 1) answered_ = false;
    return 0;
}
