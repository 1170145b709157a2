#pragma once
// The logged-in user changes the own password: the old one once, the new one
// twice. Only the salted hash of the new password is written, and the
// session's credential follows it so that the lock window accepts it at once.
#include "base/uo_picture.h"
#include "base/uo_singlelineedit.h"
#include "base/w_ancestor.h"

class w_system_user_modify : public w_ancestor {
public:
    w_system_user_modify();

    uo_picture p_back;
    uo_singlelineedit sle_passwd_old;
    uo_singlelineedit sle_passwd_new1;
    uo_singlelineedit sle_passwd_new2;
    uo_picture p_ok;
    uo_picture p_exit;

    long open() override;
    long close() override;
    long p_ok_clicked();
    long p_exit_clicked();
};
