#pragma once
// The range voiding window ("空白发票批量作废", module code "00010015"): the
// disk's invoice code and next blank number, a last number typed by the
// clerk, and a run that voids the disk's blank numbers one after another up
// to it, each on the disk and in the database together, listing the outcome
// of every number tried when one failed.
#include "functions/voiding/blank_voiding_window.h"

#include <functional>

namespace fifunctions {

class w_fpzf_plzfzz : public BlankVoidingWindow {
public:
    w_fpzf_plzfzz();

    int ii_len_jddm = 0, ii_len_jdhm = 0, ii_len_tpdm = 0, ii_len_tphm = 0;
    std::unique_ptr<rt::DataStore> ids_result;

    void ue_open() override;
    long close() override;

    long pb_make_clicked();

    // The period check of the opening: clock, start of use, issuing end date.
    bool wf_fpzf_check_time();
    // The disk's current code and next number into the form; silent.
    void wf_fpzf_initial_fphm();
    bool wf_fpzf_read_fphm(std::string& as_fpdm, std::string& as_fphm, std::string& as_returninfo);
    // The voided record of one number of the range in ads_data.
    bool wf_fpzf_add_fpmx(rt::DataStore& ads_data, const std::string& as_fpdm, const std::string& as_fphm,
                          std::string& as_returninfo);
    // Checks, stamps, stores and voids one number.
    VoidResult wf_fpzf_save_fpmx(rt::DataStore& ads_data, std::string& as_returninfo);

    // Opens the result list modally on ids_result (tests put their own window in).
    std::function<void(rt::DataStore&)> showResults;
};

} // namespace fifunctions
