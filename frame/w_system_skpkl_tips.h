#pragma once
// Asks for which tax application a device PIN is to be changed: closes with
// "1" or "2", or "0" when cancelled or closed any other way.
#include "base/uo_picture.h"
#include "base/uo_radiobutton.h"
#include "base/w_ancestor.h"

class w_system_skpkl_tips : public w_ancestor {
public:
    w_system_skpkl_tips();

    uo_radiobutton rb_2;
    uo_radiobutton rb_1;
    uo_picture p_exit;
    uo_picture p_ok;
    uo_picture p_back;

    long open() override;
    long close() override;
    long p_ok_clicked();
    long p_exit_clicked();

private:
    bool answered_ = false;
};
