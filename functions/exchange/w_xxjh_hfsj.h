#pragma once
// The restore window ("发票数据恢复"): reads the invoices of a range of issue
// dates from the tax-control disk and puts them, with their fee and cargo
// lines, in place of what the local invoice tables hold under their codes
// and numbers, in one unit of work; lists them, opens one in the invoice
// view and exports the list to a spreadsheet.
#include "base/uo_datawindow.h"
#include "base/uo_editmask.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/datastore.h"
#include "runtime/datetime.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_datades.h"

#include <array>
#include <memory>
#include <string>

namespace fifunctions {

class w_xxjh_hfsj : public w_ancestor {
public:
    w_xxjh_hfsj();
    ~w_xxjh_hfsj() override;

    long open() override;
    void ue_open() override;
    long close() override;

    long pb_query_clicked();
    long pb_save_clicked();
    long dw_data_clicked(long row);
    long dw_data_doubleclicked(long row);

    // Controls, top to bottom.
    uo_toolbar uo_1;
    uo_toolbar_button pb_query, pb_save, pb_exit;
    uo_statictext st_qsrq;
    uo_editmask em_qsrq;
    uo_statictext st_zzrq;
    uo_editmask em_zzrq;
    uo_datawindow dw_data;
    uo_datawindow dw_update1, dw_update2, dw_update3;

    std::string is_title = "发票数据恢复";
    std::array<std::unique_ptr<rt::DataStore>, 3> ids_retrieve;
    rt::DateTime idt_skpdate, idt_skptime;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    std::string is_qsrq, is_zzrq;

protected:
    nvo_auxifunc invo_auxifunc;
    nvo_fpmx2skp_ancestor invo_fpmx2skp_ancestor;
    nvo_fpmx2skp_inherit invo_fpmx2skp_inherit;
    nvo_datades invo_datades;

private:
    // The invoices read replace their stored rows; false when enciphering
    // or a save failed (then nothing of the run stays).
    bool saveRead();
    void endSharing();
};

} // namespace fifunctions
