#include "frame/w_system_identity.h"

#include "frame/frame_globals.h"
#include "frame/user_credentials.h"
#include "services/password_hash.h"

#include <any>

w_system_identity::w_system_identity()
    : frm::PasswordPrompt("w_system_identity", "p_cancel", ".\\image\\p_系统解锁口令界面_取消1.jpg", 645, 184),
      p_cancel(second_)
{
    p_ok.onClicked = [this] { return p_ok_clicked(); };
    p_cancel.onClicked = [this] { return p_cancel_clicked(); };
}

bool w_system_identity::verify(const std::string& password)
{
    // The same row and the same comparison as the login.
    const auto stored = frm::readUserCredential(rt::sqlca(), gs_yhmc);
    return stored && svc::verifyPassword(password, *stored);
}

long w_system_identity::p_ok_clicked()
{
    if (!verifyTyped()) return 0;
    answered_ = true;
    rt::closewithreturn(*this, std::string("1"));
    return 0;
}

long w_system_identity::p_cancel_clicked()
{
    sle_passwd.setText("");
    answered_ = true;
    rt::closewithreturn(*this, std::string("0"));
    return 0;
}

long w_system_identity::close()
{
    if (!answered_) rt::message().returnValue = std::string("0");
    sle_passwd.setText("");
    return 0;
}
