#include "frame/w_system_locking.h"

#include "frame/frame_globals.h"
#include "services/password_hash.h"

w_system_locking::w_system_locking()
    : frm::PasswordPrompt("w_system_locking", "p_reset", ".\\image\\p_系统解锁口令界面_重置1.jpg", 640, 180),
      p_reset(second_)
{
    p_ok.onClicked = [this] { return p_ok_clicked(); };
    p_reset.onClicked = [this] { return p_reset_clicked(); };
}

bool w_system_locking::verify(const std::string& password)
{
    // Against the credential the login verified, not a kept password.
    if (gs_yhmc.empty() || sle_name.text() != gs_yhmc) return false;
    return svc::verifyPassword(password, gs_login_credential);
}

long w_system_locking::p_ok_clicked()
{
    if (!verifyTyped()) return 0;
    unlocked_ = true;
    rt::close(*this);
    return 0;
}

long w_system_locking::p_reset_clicked()
{
    sle_passwd.setText("");
    sle_passwd.setFocus();
    return 0;
}

long w_system_locking::closequery() { return unlocked_ ? 0 : 1; }
