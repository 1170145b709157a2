#pragma once
// The hidden module opener for button-grid items of one fixed invoice type:
// it checks that the plugged-in tax-control disk holds the type under the tax
// application asked for, finds the disk's number and the PIN the frame's
// device session remembers, and closes handing the selection structure back.
// It is never shown.
#include "base/w_ancestor.h"
#include "frame/workspace/str_a_fplx.h"

class w_n_fplx_00 : public w_ancestor {
public:
    w_n_fplx_00();

    long open() override;
    void ue_open() override;
    long close() override;

    // Whether the disk holds type ai_fpbm under tax application ai_swyy (3:
    // either); on success both become the listed entry's values.
    bool wf_get_fplx(int& ai_swyy, int& ai_fpbm);

    const frm::str_a_fplx& selection() const { return istr_fplx; }

private:
    frm::str_a_fplx istr_fplx;
    bool closingByScript_ = false;
};
