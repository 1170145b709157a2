#pragma once
// Locks the running frame until the logged-in user types the password again.
// It refuses every way out but a verified password.
#include "frame/password_prompt.h"

class w_system_locking : public frm::PasswordPrompt {
public:
    w_system_locking();

    uo_picture& p_reset;

    long closequery() override;
    long p_ok_clicked();
    long p_reset_clicked();

protected:
    bool verify(const std::string& password) override;

private:
    bool unlocked_ = false;
};
