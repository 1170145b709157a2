#include "frame/w_system_user_modify.h"

#include "frame/frame_globals.h"
#include "frame/password_prompt.h"
#include "frame/user_credentials.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/password_hash.h"

#include <QWidget>

w_system_user_modify::w_system_user_modify()
    : w_ancestor("w_system_user_modify"),
      p_back(*this, "p_back"),
      sle_passwd_old(*this, "sle_passwd_old"),
      sle_passwd_new1(*this, "sle_passwd_new1"),
      sle_passwd_new2(*this, "sle_passwd_new2"),
      p_ok(*this, "p_ok"),
      p_exit(*this, "p_exit")
{
    frm::makePictureDialog(*this, p_back, ".\\image\\p_系统口令修改界面.jpg");

    int tab = 10, y = 344;
    for (uo_singlelineedit* e : {&sle_passwd_old, &sle_passwd_new1, &sle_passwd_new2}) {
        frm::passwordBox(*e, 1591, y, tab);
        e->bringToTop();
        tab += 10;
        y += 188;
    }
    frm::pictureButton(p_ok, ".\\image\\p_系统口令修改界面_确认1.jpg", 2350, 1012, 645, 184);
    p_ok.bringToTop();
    frm::pictureButton(p_exit, ".\\image\\p_系统口令修改界面_取消1.jpg", 2350, 1208, 645, 184);
    p_exit.bringToTop();
    p_ok.onClicked = [this] { return p_ok_clicked(); };
    p_exit.onClicked = [this] { return p_exit_clicked(); };
}

long w_system_user_modify::open()
{
    w_ancestor::open();
    for (uo_singlelineedit* e : {&sle_passwd_old, &sle_passwd_new1, &sle_passwd_new2}) e->setText("");
    sle_passwd_old.setFocus();
    return 0;
}

long w_system_user_modify::p_ok_clicked()
{
    std::string oldPw = sle_passwd_old.text();
    std::string new1 = sle_passwd_new1.text();
    std::string new2 = sle_passwd_new2.text();
    struct Wipe {
        std::string* s[3];
        ~Wipe() { for (auto* p : s) svc::wipePassword(*p); }
    } wipe{{&oldPw, &new1, &new2}};

    if (new1 != new2) {
        rt::messagebox("出错信息", "新口令不一致，请重新输入！", rt::Icon::StopSign, rt::Buttons::OK);
        sle_passwd_new1.selecttext(1, static_cast<int>(rt::len(sle_passwd_new1.text())));
        sle_passwd_new1.setFocus();
        return 0;
    }
    if (!svc::verifyPassword(oldPw, gs_login_credential)) {
        rt::messagebox("出错信息", "原始口令错误，请重新输入！", rt::Icon::StopSign, rt::Buttons::OK);
        sle_passwd_old.selecttext(1, static_cast<int>(rt::len(sle_passwd_old.text())));
        sle_passwd_old.setFocus();
        return 0;
    }

    bool changed = false;
    rt::Transaction& tx = rt::sqlca();
    if (frm::readUserCredential(tx, gs_yhmc)) {
        const std::string stored = svc::hashPassword(new1);
        // An empty hash means the random source failed: store nothing rather
        // than a value every password would fail against.
        if (!stored.empty() &&
            tx.execute("update tn000003 set yhkl = ? where yhmc = ?", {rt::Value(stored), rt::Value(gs_yhmc)}) == 0 &&
            tx.commit() == 0) {
            gs_login_credential = stored;
            changed = true;
        } else {
            tx.rollback();
        }
    }
    if (changed)
        rt::messagebox("提示信息", "口令修改成功！", rt::Icon::Question, rt::Buttons::OK);
    else
        rt::messagebox("出错信息", "口令修改失败！", rt::Icon::StopSign, rt::Buttons::OK);
    return 0;
}

long w_system_user_modify::p_exit_clicked()
{
    rt::close(*this);
    return 0;
}

long w_system_user_modify::close()
{
    for (uo_singlelineedit* e : {&sle_passwd_old, &sle_passwd_new1, &sle_passwd_new2}) e->setText("");
    return 0;
}
