#pragma once
// Changing the PIN of the tax-control disk (w_system_skpkl_modify, device
// type 0) or of the tax-reporting disk (w_system_cspkl_modify, type 1) for
// one tax application. One window, the device type its setting; both learn
// the tax applications from the tax-control disk.
//
// Only the administrator changes PINs. The disk must be the one shown when
// the window opened; after a change the frame session's cached PIN of that
// disk and application is the new one.
#include "base/uo_picture.h"
#include "base/uo_singlelineedit.h"
#include "base/w_ancestor.h"
#include "device/nvo_skpcmd0.h"

#include <array>
#include <string>

class w_system_skpkl_modify : public w_ancestor {
public:
    // `type` 0 the tax-control disk, 1 the tax-reporting disk.
    explicit w_system_skpkl_modify(int type = 0);

    uo_picture p_exit;
    uo_picture p_ok;
    uo_picture p_back;
    uo_singlelineedit sle_bh;   // sle_skpbh or sle_cspbh by the device type
    uo_singlelineedit sle_passwd_old;
    uo_singlelineedit sle_passwd_new;

    nvo_skpcmd0 invo_skpcmd;
    std::array<int, 3> ii_fplx{};   // [1] and [2]: invoice types per tax application
    int ii_taxpp = 0;

    int deviceType() const { return type_; }

    long open() override;
    void ue_open() override;
    bool wf_initial_taxapp();
    long p_ok_clicked();
    long p_exit_clicked();

private:
    int type_;
    bool refused_ = false;
};

class w_system_cspkl_modify : public w_system_skpkl_modify {
public:
    w_system_cspkl_modify() : w_system_skpkl_modify(1) {}
};
