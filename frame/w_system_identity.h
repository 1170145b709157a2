#pragma once
// Asks the logged-in user for the password again before a protected change.
// Closes with "1" when the password verifies against the user's row, "0"
// when cancelled or closed any other way.
#include "frame/password_prompt.h"

class w_system_identity : public frm::PasswordPrompt {
public:
    w_system_identity();

    uo_picture& p_cancel;

    long close() override;
    long p_ok_clicked();
    long p_cancel_clicked();

protected:
    bool verify(const std::string& password) override;

private:
    bool answered_ = false;
};
