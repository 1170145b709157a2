#pragma once
// The single blank-invoice voiding window (titled "空白发票作废", module code
// "00010013"): the disk's next blank number on the invoice face, voided on
// the disk and in the database together, then the following number.
#include "functions/voiding/blank_voiding_window.h"

namespace fifunctions {

class w_fpzf_zfzz : public BlankVoidingWindow {
public:
    w_fpzf_zfzz();

    uo_toolbar_button pb_next;

    void ue_open() override;
    long close() override;

    long pb_make_clicked();
    long pb_next_clicked();

    // Only the close button stays usable.
    void wf_fpzf_control_invalid();
    void wf_fpzf_msgerr(const std::string& as_msg) override;
    bool wf_fpzf_read_fphm(std::string& as_fpdm, std::string& as_fphm);
    // The voided record of the disk's next blank number in dw_data.
    bool wf_fpzf_add_fpmx();
};

} // namespace fifunctions
