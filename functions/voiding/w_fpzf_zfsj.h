#pragma once
// The issued-invoice voiding window ("已开具发票作废", module code
// "00010011"): the invoices of this unit and disk issued in a date range,
// listed from the database; the ticked ones are voided on the disk one by
// one (state, read-back and date rules first) and then marked voided in the
// database, each with its own commit, and the run's outcome listed.
#include "base/uo_datawindow.h"
#include "base/uo_editmask.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "functions/function_window.h"
#include "invoice/issuing/void_road.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/datastore.h"
#include "runtime/datetime.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_datades.h"
#include "transfer/client/uo_internet.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fifunctions {

// The reason an issued invoice's state on the disk refuses voiding; "" for
// "00" and "01" (issued), which may be voided.
std::string issuedStateRefusal(const std::string& state);

// The date rules of voiding an issued invoice, the first that fails: its
// text, or "" when voiding may go on. A missing date decides nothing.
struct IssuedVoidDates {
    std::optional<rt::DateTime> kprq;        // issue date as the disk holds it
    std::optional<rt::DateTime> sbsjqsrq;    // start of the declaration data
    std::optional<rt::DateTime> jksjzfrq;    // latest declaration
    std::optional<rt::DateTime> skpdate;     // device day
    std::optional<rt::DateTime> kpzzrq;      // issuing end date
};
std::string issuedDateRefusal(const IssuedVoidDates& d);

class w_fpzf_zfsj : public w_ancestor {
public:
    w_fpzf_zfsj();
    ~w_fpzf_zfsj() override;

    std::string is_title = "已开具发票作废";
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    std::unique_ptr<rt::DataStore> ids_retrieve;
    std::array<std::unique_ptr<rt::DataStore>, 3> ids_update;
    std::unique_ptr<rt::DataStore> ids_result;
    const std::string is_cspbh;

    uo_toolbar_button pb_select_cancel, pb_make;
    uo_editmask em_zzrq;
    uo_statictext st_zzrq;
    uo_editmask em_qsrq;
    uo_statictext st_qsrq;
    uo_toolbar_button pb_exit, pb_select_all, pb_query;
    uo_toolbar uo_1;
    uo_datawindow dw_data;
    uo_internet ole_inet;

    long open() override;
    void ue_open() override;
    long close() override;

    bool wf_fpzf_check_time();
    bool wf_fpzf_compare_jksj(rt::DateTime& adt_skpdate, rt::DateTime& adt_skptime, std::string& as_returninfo);
    // 0 issued and read back; 1 the state query failed; 2 the state refuses; 4 the read-back failed.
    int wf_fpzf_compare_skpxx(const std::string& as_fpdm, const std::string& as_fphm, std::string& as_returninfo);
    bool wf_fpzf_read_jksj(rt::DateTime& adt_kpzzrq, rt::DateTime& adt_sbsjqsrq, std::string& as_returninfo);
    // The latest declaration's day; none (true) when the disk never declared.
    bool wf_fpzf_read_jksjzfrq(std::optional<rt::DateTime>& adt_jksjzfrq, std::string& as_returninfo);
    bool wf_fpzf_read_time(rt::DateTime& adt_skpdate, rt::DateTime& adt_skptime, std::string& as_returninfo);

    long pb_query_clicked();
    long pb_make_clicked();

    // Opens the result list modally on ids_result (tests put their own window in).
    std::function<void(rt::DataStore&)> showResults;
    // The points of a void after which a stopped program leaves something to
    // settle; tests stop the program there.
    std::function<void(fiinvoice::VoidStage)> onVoidStage;

private:
    TickButtons tickButtons();
    void endSharing();

    nvo_auxifunc invo_auxifunc;
    nvo_fpmx2skp_ancestor invo_fpmx2skp_ancestor;
    nvo_fpmx2skp_inherit invo_fpmx2skp_inherit;
    nvo_datades invo_datades;
};

} // namespace fifunctions
