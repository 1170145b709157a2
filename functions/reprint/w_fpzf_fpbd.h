#pragma once
// The reprint window ("发票补打", module code "00010009"): the issued,
// not-voided invoices of this unit and disk in a range of issue days, ticked
// in a list and printed again on the pre-printed form from the disk's own
// copy of each, one prompt per invoice, with a count of printed and failed
// ones at the end. It writes nothing to the database or the disk.
#include "base/uo_datawindow.h"
#include "base/uo_editmask.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "functions/function_window.h"
#include "invoice/nvo_fpmx2print.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/datastore.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_datades.h"

#include <array>
#include <memory>
#include <string>

namespace fifunctions {

class w_fpzf_fpbd : public w_ancestor {
public:
    w_fpzf_fpbd();
    ~w_fpzf_fpbd() override;

    long open() override;
    void ue_open() override;
    long close() override;

    bool wf_fpzf_check_time();
    bool wf_fpzf_read_fpmx(std::array<std::unique_ptr<rt::DataStore>, 3>& ads_data, const std::string& as_fpdm,
                           const std::string& as_fphm);

    long pb_query_clicked();
    long pb_print_clicked();
    long pb_setup_clicked();
    long pb_select_all_clicked();
    long pb_select_cancel_clicked();
    long dw_data_clicked(long row);
    long dw_data_doubleclicked(long row);

    // Controls, in creation order.
    uo_toolbar_button pb_select_cancel, pb_setup, pb_print;
    uo_editmask em_zzrq;
    uo_statictext st_zzrq;
    uo_editmask em_qsrq;
    uo_statictext st_qsrq;
    uo_toolbar_button pb_exit, pb_select_all, pb_query;
    uo_toolbar uo_1;
    uo_datawindow dw_data;

    std::string is_title = "发票补打";
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    std::unique_ptr<rt::DataStore> ids_retrieve;
    std::array<std::unique_ptr<rt::DataStore>, 3> ids_update;
    std::unique_ptr<rt::DataStore> ids_fpmx_print;

protected:
    nvo_auxifunc invo_auxifunc;
    nvo_fpmx2print invo_fpmx2print;
    nvo_fpmx2skp_ancestor invo_fpmx2skp_ancestor;
    nvo_fpmx2skp_inherit invo_fpmx2skp_inherit;
    nvo_datades invo_datades;

private:
    TickButtons ticks();
};

} // namespace fifunctions
